#include "pes/output_buffer.h"

#include "pec/checked_size.h"

namespace naldrix {

OutputBuffer::OutputBuffer(Memory& memory, std::size_t initial_capacity)
    : block_(OwnedBytes::allocate(memory, initial_capacity)) {
  ok_ = initial_capacity == 0 || !block_.empty();
}

OutputBuffer::OutputBuffer(Memory& memory, std::size_t initial_capacity, FileSink& sink)
    : OutputBuffer(memory, initial_capacity) {
  sink_ = &sink;
}

void OutputBuffer::seek(std::size_t offset) {
  length_ = held_length();
  std::size_t place = offset;
  if (offset >= held_) {
    if (offset - held_ < passed_) {
      ok_ = false;
      return;
    }
    place = offset - passed_;
  }
  cursor_ = place <= length_ ? place : length_;
}

// What has settled, to the sink; the bytes after it move up behind the
// held ones. Nothing to pass, or a cursor moved back, passes nothing.
bool OutputBuffer::pass_settled() {
  if (sink_ == nullptr || settled_ <= held_ || cursor_ < length_) return false;
  const auto passed = checked_add(passed_, settled_ - held_);
  if (!passed || !checked_add(*passed, block_.size())) {
    ok_ = false;  // the file's offsets would not fit a size
    return false;
  }
  if (!sink_->put(held_ + passed_, ByteSpan(block_.data() + held_, settled_ - held_))) {
    refused_by_sink_ = true;
    ok_ = false;
    return false;
  }
  const std::size_t unsettled = cursor_ - settled_;
  std::memmove(block_.data() + held_, block_.data() + settled_, unsettled);
  passed_ = *passed;
  cursor_ = held_ + unsettled;
  length_ = cursor_;
  settled_ = held_;
  return true;
}

bool OutputBuffer::grow(std::size_t count) {
  if (!ok_) return false;
  if (pass_settled() && count <= block_.size() - cursor_) return true;
  if (!ok_) return false;
  // Where the sum does not fit, nothing that large can be built.
  const auto needed = checked_add(cursor_, count);
  std::size_t capacity = block_.size() < 4096 ? 4096 : block_.size();
  // Doubled, or to what is needed where the double does not fit.
  while (needed && capacity < *needed) capacity = checked_mul(capacity, std::size_t{2}).value_or(*needed);
  if (!needed || !checked_add(passed_, capacity) || !block_.resize(capacity)) ok_ = false;
  return ok_;
}

OwnedBytes OutputBuffer::take_bytes() {
  OwnedBytes bytes;
  if (ok_ && block_.resize(length())) bytes = std::move(block_);
  cursor_ = 0;
  length_ = 0;
  return bytes;
}

bool OutputBuffer::put_rest() {
  if (!ok_ || sink_ == nullptr) return false;
  const std::size_t end = held_length();
  if (!sink_->put(held_ + passed_, ByteSpan(block_.data() + held_, end - held_)) ||
      !sink_->put(0, ByteSpan(block_.data(), held_))) {
    refused_by_sink_ = true;
    ok_ = false;
  }
  return ok_;
}

void append_short_string(OutputBuffer& buffer, std::string_view text) {
  append_u8(buffer, static_cast<std::uint8_t>(text.size()));
  append_text(buffer, text);
}

void patch_bytes(OutputBuffer& buffer, std::size_t field_offset, const void* source, std::size_t count) {
  const std::size_t end = buffer.offset();
  buffer.seek(field_offset);
  buffer.append(source, count);
  buffer.seek(end);
}

void patch_u16(OutputBuffer& buffer, std::size_t field_offset, std::uint16_t value) {
  std::uint8_t bytes[2];
  store_le16(bytes, value);
  patch_bytes(buffer, field_offset, bytes, sizeof bytes);
}

void patch_u32(OutputBuffer& buffer, std::size_t field_offset, std::uint32_t value) {
  std::uint8_t bytes[4];
  store_le32(bytes, value);
  patch_bytes(buffer, field_offset, bytes, sizeof bytes);
}

}  // namespace naldrix

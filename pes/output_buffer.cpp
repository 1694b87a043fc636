#include "pes/output_buffer.h"

namespace naldrix {

OutputBuffer::OutputBuffer(std::size_t initial_capacity)
    : block_(ByteBlock::allocate(initial_capacity)) {
  ok_ = initial_capacity == 0 || !block_.empty();
}

bool OutputBuffer::grow(std::size_t count) {
  if (!ok_) return false;
  const std::size_t needed = cursor_ + count;
  if (needed < cursor_) {  // the sum does not fit: nothing that large can be built
    ok_ = false;
    return false;
  }
  std::size_t capacity = block_.size() < 4096 ? 4096 : block_.size();
  while (capacity < needed) {
    const std::size_t doubled = capacity * 2;
    capacity = doubled > capacity ? doubled : needed;
  }
  if (!block_.resize(capacity)) ok_ = false;
  return ok_;
}

std::size_t append_bytes(const void* source, std::size_t size, std::size_t count,
                         OutputBuffer& buffer) {
  const std::size_t total = size * count;
  buffer.append(source, total);
  return total;
}

void append_short_string(OutputBuffer& buffer, const char* text, std::size_t length) {
  append_u8(buffer, static_cast<std::uint8_t>(length));
  append_bytes(text, 1, length, buffer);
}

void patch_bytes(OutputBuffer& buffer, std::size_t field_offset, const void* source,
                 std::size_t count) {
  const std::size_t end = buffer.offset();
  buffer.seek(field_offset);
  append_bytes(source, 1, count, buffer);
  buffer.seek(end);
}

void patch_u16(OutputBuffer& buffer, std::size_t field_offset, std::uint16_t value) {
  const auto bytes = little_endian16(value);
  patch_bytes(buffer, field_offset, bytes.data(), bytes.size());
}

void patch_u32(OutputBuffer& buffer, std::size_t field_offset, std::uint32_t value) {
  const auto bytes = little_endian32(value);
  patch_bytes(buffer, field_offset, bytes.data(), bytes.size());
}

}  // namespace naldrix

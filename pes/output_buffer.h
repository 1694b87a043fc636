#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "naldrix.h"
#include "pec/little_endian.h"

namespace naldrix {

// The head of the PES file under construction. Every byte is appended in
// file order at the cursor; a field known only later is appended as a
// placeholder and patched by moving the cursor back (see patch_bytes).
// Appending grows the block when it is full; when memory runs out the buffer
// remembers the failure and ignores further appends.
//
// A buffer given a FileSink passes the head on as it is made, so that its
// block is used again: when the block is full, what has settled (the bytes
// before the last settle(), which no patch changes any more) goes to the
// sink, and the bytes after it move to the block's start. The bytes before
// hold_start() stay held, for fields patched last, until put_rest().
// Offsets are the file's throughout.
class OutputBuffer {
 public:
  // A buffer with room for `initial_capacity` bytes before it must grow.
  OutputBuffer(Memory& memory, std::size_t initial_capacity);
  // One that passes what has settled on to `sink` when its room is full.
  OutputBuffer(Memory& memory, std::size_t initial_capacity, FileSink& sink);

  // Offset of the cursor from the start of the file.
  std::size_t offset() const { return file_offset(cursor_); }
  // Moves the cursor to an offset inside what has been written and is still
  // held; an offset already passed to the sink fails the buffer.
  void seek(std::size_t offset);
  // Length of the file: the furthest point ever written.
  std::size_t length() const { return file_offset(held_length()); }
  // False once an append could not get memory or the sink refused a piece.
  bool ok() const { return ok_; }
  // True when the buffer failed because its sink refused a piece.
  bool refused_by_sink() const { return refused_by_sink_; }
  // The bytes written, where none went to a sink.
  ByteSpan bytes() const { return {block_.data(), held_length()}; }

  // From here on the bytes before the cursor are held until put_rest().
  void hold_start() { held_ = settled_ = cursor_; }
  // The bytes before the cursor will not be patched again.
  void settle() { settled_ = cursor_; }

  // Room for `count` bytes at the cursor, to be filled and then committed:
  // for appends too many and too small to check one by one. Nothing when
  // memory cannot be had.
  std::uint8_t* claim(std::size_t count) {
    if (count > block_.size() - cursor_ && !grow(count)) return nullptr;
    return block_.data() + cursor_;
  }
  // Moves the cursor past `count` bytes of the last claim.
  void commit(std::size_t count) { cursor_ += count; }

  void append(const void* source, std::size_t count) {
    if (count > block_.size() - cursor_ && !grow(count)) return;
    std::uint8_t* destination = block_.data() + cursor_;
    cursor_ += count;
    if (count != 0) std::memcpy(destination, source, count);
  }

  // The bytes written, in a block of their length; the buffer is empty
  // afterwards. Empty when the buffer failed.
  OwnedBytes take_bytes();

  // Gives the sink what it has not had: the bytes after the held start,
  // then the held start itself. False when the buffer failed.
  bool put_rest();

 private:
  bool grow(std::size_t count);
  bool pass_settled();
  std::size_t held_length() const { return cursor_ > length_ ? cursor_ : length_; }
  // The file's offset of a place in the block.
  std::size_t file_offset(std::size_t place) const { return place < held_ ? place : place + passed_; }

  OwnedBytes block_;
  std::size_t cursor_ = 0;
  std::size_t length_ = 0;  // the furthest point before the last seek
  bool ok_ = true;
  FileSink* sink_ = nullptr;
  std::size_t held_ = 0;     // the block's first bytes, held to the end
  std::size_t settled_ = 0;  // the place before which nothing is patched any more
  // Bytes after the held ones that went to the sink. With the block's size
  // it fits a size (grow and pass_settled see to it): so does every offset
  // in the file.
  std::size_t passed_ = 0;
  bool refused_by_sink_ = false;
};

// Little-endian fields. Some are appended for every stitch, so they are
// defined here, where the compiler sees them whole.
inline void append_u8(OutputBuffer& buffer, std::uint8_t value) { buffer.append(&value, 1); }

inline void append_u16(OutputBuffer& buffer, std::uint16_t value) {
  std::uint8_t bytes[2];
  store_le16(bytes, value);
  buffer.append(bytes, sizeof bytes);
}

inline void append_i16(OutputBuffer& buffer, std::int16_t value) {
  append_u16(buffer, static_cast<std::uint16_t>(value));
}

inline void append_u32(OutputBuffer& buffer, std::uint32_t value) {
  std::uint8_t bytes[4];
  store_le32(bytes, value);
  buffer.append(bytes, sizeof bytes);
}

// The float's IEEE-754 bits (copied rather than std::bit_cast, which the
// Emscripten release of the web build does not have).
inline void append_f32(OutputBuffer& buffer, float value) {
  static_assert(sizeof(float) == sizeof(std::uint32_t));
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  append_u32(buffer, bits);
}

inline void append_text(OutputBuffer& buffer, std::string_view text) { buffer.append(text.data(), text.size()); }

// A short string: one length byte and that many characters, no terminator.
// `text` must be at most 255 bytes long.
void append_short_string(OutputBuffer& buffer, std::string_view text);

// Overwrites the bytes of an earlier field at `field_offset` and returns the
// cursor to where it stood: note the end, move to the field, append, move
// back. Bytes between the field and the end are not touched.
void patch_bytes(OutputBuffer& buffer, std::size_t field_offset, const void* source, std::size_t count);
void patch_u16(OutputBuffer& buffer, std::size_t field_offset, std::uint16_t value);
void patch_u32(OutputBuffer& buffer, std::size_t field_offset, std::uint32_t value);

}  // namespace naldrix

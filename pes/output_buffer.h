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
class OutputBuffer {
 public:
  // A buffer with room for `initial_capacity` bytes before it must grow.
  OutputBuffer(Memory& memory, std::size_t initial_capacity);

  // Offset of the cursor from the start of the file.
  std::size_t offset() const { return cursor_; }
  // Moves the cursor to an offset inside what has been written.
  void seek(std::size_t offset) {
    length_ = length();
    cursor_ = offset <= length_ ? offset : length_;
  }
  // Length of the file: the furthest point ever written.
  std::size_t length() const { return cursor_ > length_ ? cursor_ : length_; }
  // False once an append could not get memory.
  bool ok() const { return ok_; }
  ByteSpan bytes() const { return {block_.data(), length()}; }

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

 private:
  bool grow(std::size_t count);

  OwnedBytes block_;
  std::size_t cursor_ = 0;
  std::size_t length_ = 0;  // the furthest point before the last seek
  bool ok_ = true;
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

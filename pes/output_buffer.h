#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pec/byte_block.h"

namespace naldrix {

// The PES file under construction. Every byte of the file is appended in
// file order at the cursor; a field known only later is appended as a
// placeholder and patched by moving the cursor back (see patch_bytes).
// Appending grows the block when it is full; when memory runs out the buffer
// remembers the failure and ignores further appends.
class OutputBuffer {
 public:
  // A buffer with room for `initial_capacity` bytes before it must grow.
  explicit OutputBuffer(std::size_t initial_capacity);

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
  // The bytes that can be claimed without growing the block.
  std::size_t room() const { return block_.size() - cursor_; }
  // Moves the cursor past `count` bytes of the last claim.
  void commit(std::size_t count) { cursor_ += count; }

  void append(const void* source, std::size_t count) {
    if (count > block_.size() - cursor_ && !grow(count)) return;
    std::uint8_t* destination = block_.data() + cursor_;
    cursor_ += count;
    if (count != 0) std::memcpy(destination, source, count);
  }

 private:
  bool grow(std::size_t count);

  ByteBlock block_;
  std::size_t cursor_ = 0;
  std::size_t length_ = 0;  // the furthest point before the last seek
  bool ok_ = true;
};

// Copies size × count bytes from `source` to the cursor and moves the cursor
// on by as many; returns size × count.
std::size_t append_bytes(const void* source, std::size_t size, std::size_t count,
                         OutputBuffer& buffer);

// The bytes of a little-endian field.
inline std::array<std::uint8_t, 2> little_endian16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

inline std::array<std::uint8_t, 4> little_endian32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Little-endian fields. Some are appended for every stitch, so they are
// defined here, where the compiler sees them whole.
inline void append_u8(OutputBuffer& buffer, std::uint8_t value) { buffer.append(&value, 1); }

inline void append_u16(OutputBuffer& buffer, std::uint16_t value) {
  const auto bytes = little_endian16(value);
  buffer.append(bytes.data(), bytes.size());
}

inline void append_i16(OutputBuffer& buffer, std::int16_t value) {
  append_u16(buffer, static_cast<std::uint16_t>(value));
}

inline void append_u32(OutputBuffer& buffer, std::uint32_t value) {
  const auto bytes = little_endian32(value);
  buffer.append(bytes.data(), bytes.size());
}

// The float's IEEE-754 bits (copied rather than std::bit_cast, which the
// Emscripten release of the web build does not have).
inline void append_f32(OutputBuffer& buffer, float value) {
  static_assert(sizeof(float) == sizeof(std::uint32_t));
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  append_u32(buffer, bits);
}

// A short string: one length byte and that many characters, no terminator.
// `length` must be at most 255.
void append_short_string(OutputBuffer& buffer, const char* text, std::size_t length);

// Overwrites the bytes of an earlier field at `field_offset` and returns the
// cursor to where it stood: note the end, move to the field, append, move
// back. Bytes between the field and the end are not touched.
void patch_bytes(OutputBuffer& buffer, std::size_t field_offset, const void* source,
                 std::size_t count);
void patch_u16(OutputBuffer& buffer, std::size_t field_offset, std::uint16_t value);
void patch_u32(OutputBuffer& buffer, std::size_t field_offset, std::uint32_t value);

}  // namespace naldrix

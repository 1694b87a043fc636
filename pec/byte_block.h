#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace naldrix {

using ByteSpan = std::span<const std::uint8_t>;

// Asks the system to give the memory of `count` bytes from `bytes` its
// pages now, ready for writing, rather than page by page as it is first
// written; the bytes themselves are not touched. Only a hint: where the
// system cannot, nothing happens.
void prepare_pages_for_writing(std::uint8_t* bytes, std::size_t count);

// A block of bytes on the heap that its owner releases. Allocation failure
// is reported by an empty block, never by an exception.
class ByteBlock {
 public:
  ByteBlock() = default;
  ~ByteBlock();
  ByteBlock(ByteBlock&& other) noexcept;
  ByteBlock& operator=(ByteBlock&& other) noexcept;
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;

  // A block of `size` bytes with unspecified content; empty on failure
  // (and for size 0). `likely_used`, when the block is room of which only
  // the first bytes are likely to be written, says how many: the system is
  // then asked to fill only those quickly, with memory that is dear to
  // fill for bytes that are never written.
  static ByteBlock allocate(std::size_t size, std::size_t likely_used = SIZE_MAX);

  // Changes the size, keeping the first min(old, new) bytes. Returns false
  // and leaves the block as it was when memory cannot be had.
  bool resize(std::size_t new_size);

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ByteSpan bytes() const { return {data_, size_}; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace naldrix

#include "pec/byte_block.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace naldrix {

namespace {

#ifdef __linux__
// Blocks of at least half a huge page go on huge pages where the system
// offers them: fresh memory is then filled with one page fault per 2 MiB
// instead of one per 4 KiB, which is most of what filling it costs.
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
#endif

void* allocate_bytes(std::size_t size, [[maybe_unused]] std::size_t likely_used) {
#ifdef __linux__
  if (size >= kHugePageSize / 2 && size <= SIZE_MAX - kHugePageSize) {
    const std::size_t rounded = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    void* bytes = std::aligned_alloc(kHugePageSize, rounded);
    // A huge page is filled whole when it is first written: a last one that
    // the block would use less than half of stays in small pages.
    const std::size_t used = std::min(size, likely_used);
    const std::size_t advised = (used + kHugePageSize / 2) / kHugePageSize * kHugePageSize;
    if (bytes != nullptr) madvise(bytes, advised, MADV_HUGEPAGE);  // a hint: failing changes nothing
    return bytes;
  }
#endif
  return std::malloc(size);
}

}  // namespace

void prepare_pages_for_writing([[maybe_unused]] std::uint8_t* bytes, [[maybe_unused]] std::size_t count) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  constexpr std::uintptr_t kPage = 4096;
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(bytes) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(bytes) + count) & ~(kPage - 1);
  if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

ByteBlock::~ByteBlock() { std::free(data_); }

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

ByteBlock ByteBlock::allocate(std::size_t size, std::size_t likely_used) {
  ByteBlock block;
  if (size == 0) return block;
  block.data_ = static_cast<std::uint8_t*>(allocate_bytes(size, likely_used));
  if (block.data_ != nullptr) block.size_ = size;
  return block;
}

bool ByteBlock::resize(std::size_t new_size) {
  if (new_size == 0) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    return true;
  }
  void* moved = std::realloc(data_, new_size);
  if (moved == nullptr) return false;
  data_ = static_cast<std::uint8_t*>(moved);
  size_ = new_size;
  return true;
}

}  // namespace naldrix

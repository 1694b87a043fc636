#include "system/memory/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace naldrix::system {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

}  // namespace

void* new_large_block(std::size_t size) {
  if (size < kLargePage / 2 || size > SIZE_MAX - kLargePage) return nullptr;
  // The heap maps a block this large on its own. Begun at a boundary and
  // taken up to the next, it lies in whole large pages: one placed anywhere
  // else, 2.1 MiB long, would hold none, and one of 1.9 MiB never one.
  const std::size_t whole = (size + kLargePage - 1) & ~(kLargePage - 1);
  void* block = nullptr;
  if (posix_memalign(&block, kLargePage, whole) != 0) return nullptr;
  offer_large_pages(block, whole);
  return block;
}

void offer_large_pages(void* block, std::size_t size) {
  if (block == nullptr || size < kLargePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
  // A system without them says no; the block is used in small pages then.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace naldrix::system

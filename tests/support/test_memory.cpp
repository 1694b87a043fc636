#include "tests/support/test_memory.h"

#include <cstdlib>
#include <cstring>

namespace naldrix::testing {

namespace {

// Each block carries its size in front of it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

void* LimitedMemory::resize(void* block, std::size_t size) {
  std::size_t old_size = 0;
  unsigned char* base = nullptr;
  if (block != nullptr) {
    base = static_cast<unsigned char*>(block) - kHeader;
    std::memcpy(&old_size, base, sizeof old_size);
  }
  if (size == 0) {
    std::free(base);
    held_ -= old_size;
    return nullptr;
  }
  // What the other blocks hold is within the limit: the rest is room.
  if (size > limit_ - (held_ - old_size)) return nullptr;
  auto* moved = static_cast<unsigned char*>(std::realloc(base, kHeader + size));
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, &size, sizeof size);
  held_ = held_ - old_size + size;
  return moved + kHeader;
}

}  // namespace naldrix::testing

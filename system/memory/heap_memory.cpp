/*
 * Allocates, resizes and frees through one call on the C heap, trying large pages first for new
 * blocks.
 */
#include "system/memory/heap_memory.h"

#include <cstdlib>

#include "system/memory/large_pages.h"

namespace naldrix::system {

void* HeapMemory::resize(void* block, std::size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  if (block == nullptr) {
    if (void* const large = new_large_block(size)) return large;
  }
  // If this fails, the old block stays valid and the caller's to free.
  void* const resized = std::realloc(block, size);
  offer_large_pages(resized, size);
  return resized;
}

HeapMemory& heap_memory() {
  static HeapMemory memory;
  return memory;
}

}  // namespace naldrix::system

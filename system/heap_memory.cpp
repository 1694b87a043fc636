#include "system/heap_memory.h"

#include <cstdlib>

namespace naldrix::system {

void* HeapMemory::resize(void* block, std::size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

HeapMemory& heap_memory() {
  static HeapMemory memory;
  return memory;
}

}  // namespace naldrix::system

#pragma once

// The library's memory from the C heap; a large block in large pages
// where the system offers them (system/memory/large_pages.h).

#include <cstddef>

#include "naldrix.h"

namespace naldrix::system {

class HeapMemory final : public Memory {
 public:
  void* resize(void* block, std::size_t size) override;
};

// One for the whole program: it keeps no state.
HeapMemory& heap_memory();

}  // namespace naldrix::system

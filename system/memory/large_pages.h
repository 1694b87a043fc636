#pragma once

// Large blocks of memory in the system's large pages where it offers them:
// a block touched for the first time then costs one fault for each 2 MiB in
// place of one for each 4 KiB, which is most of what a large design's
// conversion spends on fresh memory.

#include <cstddef>

namespace naldrix::system {

// A new block of at least `size` bytes from the C heap (std::free and
// std::realloc take it), in whole large pages, asked for: begun at a large
// page's boundary and taken up to the next. Null where the system has none,
// or for a block of less than half a large page: the caller then takes a
// block of its own.
void* new_large_block(std::size_t size);

// Asks for large pages for the whole 2 MiB pages inside the block; does
// nothing for a block too small to hold one, or where the system has none.
void offer_large_pages(void* block, std::size_t size);

}  // namespace naldrix::system

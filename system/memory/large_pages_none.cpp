#include "system/memory/large_pages.h"

namespace naldrix::system {

// Windows gives large pages only to a process with a privilege that users
// do not hold, and the web page's memory has no pages of its own.
void* new_large_block(std::size_t) { return nullptr; }
void offer_large_pages(void*, std::size_t) {}

}  // namespace naldrix::system

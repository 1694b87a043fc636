#include "system/processes/thread_placement.h"

namespace naldrix::system {

// Windows gives a new thread a processor of its own in turn; the web page
// starts none here.
void place_beside_caller(std::thread&) {}

}  // namespace naldrix::system

#include <unistd.h>

#include "system/console.h"

namespace naldrix::system {

bool console_is_own() { return false; }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

// The C library buffers standard output already.
void buffer_standard_output() {}

}  // namespace naldrix::system

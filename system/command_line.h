#pragma once

// The program's arguments as the system gives them: on Windows from the
// wide command line, so that no name passes through the ANSI code page.

#include <vector>

#include "system/native_path.h"

namespace naldrix::system {

// The arguments after the program's own name.
std::vector<NativePath> command_line_arguments(int argc, char** argv);

}  // namespace naldrix::system

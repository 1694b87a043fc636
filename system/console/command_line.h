#pragma once

// The program's arguments as the system gives them: on Windows from the
// wide command line, so that no name passes through the ANSI code page.

#include <string_view>
#include <vector>

#include "system/paths/native_path.h"

namespace naldrix::system {

// The arguments after the program's own name.
std::vector<NativePath> command_line_arguments(int argc, char** argv);

#if defined(_WIN32)
// A wide command line split into the program's name and its arguments, by
// the rules of the system's own CommandLineToArgvW (which lives in a library
// that takes longer to load than a small conversion takes to run): the name
// runs to the next '"' when it begins with one, else to the first blank;
// blanks (space, tab) separate the arguments, '"' begins and ends a quoted
// part, '\' is itself except before a '"': 2n of them before it give n and
// the '"' quotes, 2n + 1 give n and a '"'; in a quoted part "" gives '"'
// and ends that part.
std::vector<NativePath> split_command_line(std::wstring_view line);
#endif

}  // namespace naldrix::system

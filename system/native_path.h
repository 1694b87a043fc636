#pragma once

// Paths as the system names files: bytes on POSIX systems, UTF-16 text on
// Windows, where a path never passes through the ANSI code page on its way
// to a file.

#include <string>
#include <string_view>

namespace naldrix::system {

#if defined(_WIN32)
using NativePath = std::wstring;
using NativePathView = std::wstring_view;
#else
using NativePath = std::string;
using NativePathView = std::string_view;
#endif

// The PES file's path for the PEC file at `input`: the text from the file
// name's last '.' on becomes ".pes"; a name without '.' gains ".pes".
NativePath output_path_of(NativePathView input);

// The path as single-byte text, from which a version 4 header takes its
// design name: the bytes themselves on POSIX systems; on Windows the ANSI
// code page's text, a character without an ANSI form written as '?'.
std::string design_path_text(NativePathView path);

}  // namespace naldrix::system

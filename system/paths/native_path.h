#pragma once

// Paths as the system names files: bytes on POSIX systems, UTF-16 text on
// Windows, where a path never passes through the ANSI code page on its way
// to a file.

#include <optional>
#include <string>
#include <string_view>

#include "naldrix_names.h"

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

// The path as the system will open it, which is what the output is named
// after and what the input's extension is checked on: on Windows its full
// form as GetFullPathNameW makes it, which drops trailing spaces and dots
// of the name as the file functions do (a \\?\ or \??\ path is taken
// literally), and without a trailing "::$DATA", the file's own stream;
// elsewhere the path itself.
NativePath path_as_opened(const NativePath& path);

// The design name of the file at `path` in the ANSI code page of Windows,
// one character at a time ('?' for one without a form there, no
// look-alike); nothing where that code page is not one of one or two bytes
// a character (UTF-8), so that the system names files in Unicode, and
// nothing on other systems, which name files in Unicode.
std::optional<DesignName> ansi_design_name(NativePathView path);

// The path as UTF-8 text, every character as it is: for a page or a link.
std::string utf8_text(NativePathView path);

}  // namespace naldrix::system

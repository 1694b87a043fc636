#pragma once

// The console the program writes to.

#include <cstddef>
#include <string>
#include <string_view>

#include "system/paths/native_path.h"

namespace naldrix::system {

// True when the console is the program's own: Windows made it for this
// process alone (started from Explorer or by a drop on the exe), so that it
// closes when the program ends, and the program reads and writes that
// console's window (neither input nor output redirected). Never on POSIX
// systems.
bool console_is_own();

// True when standard output is a terminal (a console on Windows), where a
// line can be rewritten in place.
bool output_is_terminal();

// The width in columns of the terminal that standard output is; 0 when it
// is none (a file, a pipe) or does not tell.
std::size_t terminal_width();

// Standard output kept until a flush and then written in one piece. The
// program flushes after each of its texts; unbuffered, the Windows C library
// hands the system a text a few characters at a time, which takes longer
// than a small conversion. Call before the first write.
void buffer_standard_output();

// Writes `line` and waits until the user presses Enter (or input ends).
void wait_for_enter(std::string_view line);

// Writes UTF-8 text to standard output or standard error, at once (what
// was buffered before it goes first). On a Windows console it goes through
// the console's wide-character call, so that a name in any language reads
// as it is; a file or a pipe gets the UTF-8 bytes.
void write_output(std::string_view text);
void write_error_output(std::string_view text);

// A path as UTF-8 text for what the program prints, one line that commands
// nothing: control characters (C0, DEL, C1), the characters that steer
// the direction of text (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069: "\342\200\256", so that no name shows reversed) and bytes that
// are not UTF-8 are shown escaped as `ls -b` shows them ("\n", "\033",
// "\377"), and on POSIX systems a '\' as "\\".
std::string display_text(NativePathView path);

// Text that should be UTF-8 (an option's value) with its control
// characters and the bytes that are not UTF-8 escaped the same way.
std::string terminal_safe(std::string_view text);

}  // namespace naldrix::system

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "system/console/console.h"

namespace naldrix::system {

namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool is_console(DWORD standard_handle) { return is_console(GetStdHandle(standard_handle)); }

}  // namespace

// A console shared with cmd, a script or the program that started this one
// lists more than one process; one made without a window (a program that
// runs this one hidden) has none to show.
bool console_is_own() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 && GetConsoleWindow() != nullptr &&
         is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE);
}

void buffer_standard_output() {
  static char buffer[4096];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

bool output_is_terminal() { return is_console(STD_OUTPUT_HANDLE); }

// The narrower of the window and its buffer, where the console breaks a
// line; one column less, as a line that fills the width moves the cursor
// to the next line by itself and its line end would then leave one empty.
std::size_t terminal_width() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  const int window = info.srWindow.Right - info.srWindow.Left + 1;
  const int columns = window < info.dwSize.X ? window : info.dwSize.X;
  return columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
}

namespace {

// The UTF-8 bytes converted and handed to WriteConsoleW at a time. Their
// UTF-16 form is never longer (one unit a byte at most). Before Windows 8 a
// call's text came from a heap of 64 KiB shared by the process, and a call
// of some tens of thousands of characters failed; a summary of thousands of
// refused files is one text of a megabyte.
constexpr std::size_t kConsolePieceBytes = 8192;

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The bytes at the end of `text` that begin a UTF-8 sequence without its
// end, which the next text brings: converted alone, both halves would show
// as replacement characters.
std::size_t unfinished_sequence_length(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const char byte = text[text.size() - back];
    if (is_continuation_byte(byte)) continue;
    const auto lead = static_cast<unsigned char>(byte);
    const std::size_t length = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// The longest start of `text` of at most `limit` bytes that ends between
// two characters (a run of stray continuation bytes is cut anywhere).
std::size_t piece_length(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t length = limit;
  while (length > limit - 3 && is_continuation_byte(text[length])) --length;
  return is_continuation_byte(text[length]) ? limit : length;
}

std::wstring wide_of(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(utf8.size(), L'\0');
  // Bytes that are no UTF-8 become U+FFFD; the program's texts escape them
  // before they get here.
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size);
  wide.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
  return wide;
}

// WriteConsoleW may take less than it is given; '\r' and '\n' act on the
// cursor as they do for the C library's bytes.
void write_wide(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0) return;
    text.remove_prefix(std::min<std::size_t>(written, text.size()));
  }
}

void write_console(HANDLE console, std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = piece_length(text, kConsolePieceBytes);
    write_wide(console, wide_of(text.substr(0, length)));
    text.remove_prefix(length);
  }
}

// Standard output or standard error: the C library's stream for a file or a
// pipe, the console's handle when it is a console (looked up once: the
// handles do not change while the program runs).
struct OutputStream {
  std::FILE* file;
  HANDLE console;
  std::string unfinished;  // held back from the last text, for the next one
};

HANDLE console_of(DWORD standard_handle) {
  const HANDLE handle = GetStdHandle(standard_handle);
  return is_console(handle) ? handle : nullptr;
}

OutputStream& standard_output() {
  static OutputStream stream{stdout, console_of(STD_OUTPUT_HANDLE), {}};
  return stream;
}

OutputStream& standard_error() {
  static OutputStream stream{stderr, console_of(STD_ERROR_HANDLE), {}};
  return stream;
}

// One text at a time, whichever thread writes: the held-back bytes and the
// order of the texts are shared.
std::mutex writing;

void write_to(OutputStream& stream, std::string_view text) {
  const std::lock_guard lock(writing);
  // What the program put into the C library's buffer comes before this text
  // on the screen, and in a file.
  std::fflush(stdout);
  if (stream.console == nullptr) {
    std::fwrite(text.data(), 1, text.size(), stream.file);
    std::fflush(stream.file);
    return;
  }
  std::string whole = std::move(stream.unfinished);
  whole += text;
  const std::size_t held = unfinished_sequence_length(whole);
  stream.unfinished = whole.substr(whole.size() - held);
  whole.resize(whole.size() - held);
  write_console(stream.console, whole);
}

}  // namespace

void write_output(std::string_view text) { write_to(standard_output(), text); }
void write_error_output(std::string_view text) { write_to(standard_error(), text); }

}  // namespace naldrix::system

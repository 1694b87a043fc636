#include <windows.h>

#include <cstdio>

#include "system/console.h"

namespace naldrix::system {

namespace {

bool is_console(DWORD standard_handle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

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

namespace {

// For now the UTF-8 bytes everywhere; a console gets them through its
// wide-character call once that is in place.
void write_to(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void write_output(std::string_view text) { write_to(stdout, text); }
void write_error_output(std::string_view text) { write_to(stderr, text); }

}  // namespace naldrix::system

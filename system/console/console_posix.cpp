#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "system/console/console.h"

namespace naldrix::system {

bool console_is_own() { return false; }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

std::size_t terminal_width() {
  winsize size{};
  if (!output_is_terminal() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// The C library buffers standard output already.
void buffer_standard_output() {}

namespace {

void write_to(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void write_output(std::string_view text) { write_to(stdout, text); }
void write_error_output(std::string_view text) { write_to(stderr, text); }

}  // namespace naldrix::system

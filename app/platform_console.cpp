// Console stand-ins for the file-open dialog and the message box.

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/platform.h"

namespace naldrix::platform {

namespace {

// Reads one line from standard input without its line end. Returns false at
// the end of input before any character.
bool read_line(std::span<char> buffer, bool& too_long) {
  std::size_t length = 0;
  too_long = false;
  int c = std::getchar();
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::getchar()) {
    if (length + 1 < buffer.size()) {
      buffer[length++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  if (length > 0 && buffer[length - 1] == '\r') --length;
  buffer[length] = '\0';
  return true;
}

}  // namespace

bool choose_pec_file(std::span<char> path) {
  std::printf("%s: ", kDialogTitle);
  std::fflush(stdout);
  bool too_long = false;
  if (!read_line(path, too_long)) {
    std::printf("\n");
    return false;
  }
  // Like the real dialog, a path that does not fit the buffer is no choice.
  return !too_long && path[0] != '\0';
}

void show_message(const char* caption, const char* message) {
  std::printf("%s\n%s\n", caption, message);
  std::fflush(stdout);
  if (isatty(fileno(stdin))) {
    char discard[256];
    bool too_long = false;
    read_line(discard, too_long);
  }
}

}  // namespace naldrix::platform

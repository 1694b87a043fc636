// Console stand-ins for the file-open dialog and the message box.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "system/dialogs/dialogs.h"
#include "system/console/console.h"

namespace naldrix::system {

namespace {

// Reads one line from standard input without its line end, at most `limit`
// characters. Nothing at the end of input before any character; `too_long`
// tells whether the line was cut.
std::optional<std::string> read_line(std::size_t limit, bool& too_long) {
  too_long = false;
  int c = std::getchar();
  if (c == EOF) return std::nullopt;
  std::string line;
  for (; c != EOF && c != '\n'; c = std::getchar()) {
    if (line.size() < limit) {
      line.push_back(static_cast<char>(c));
    } else {
      too_long = true;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::optional<NativePath> choose_pec_file(const char* title) {
  std::printf("%s: ", title);
  std::fflush(stdout);
  bool too_long = false;
  const auto line = read_line(kDialogPathCapacity - 1, too_long);
  if (!line) {
    std::printf("\n");
    return std::nullopt;
  }
  // Like the real dialog, a path that does not fit its buffer is no choice.
  if (too_long || line->empty()) return std::nullopt;
  return *line;
}

void show_message(const char* caption, const NativePath& message) {
  // A name's control characters would command the terminal.
  std::printf("%s\n%s\n", caption, display_text(message).c_str());
  std::fflush(stdout);
  if (isatty(fileno(stdin))) {
    bool too_long = false;
    read_line(256, too_long);
  }
}

}  // namespace naldrix::system

#include <cstdio>

#include "system/console.h"

namespace naldrix::system {

bool console_is_own() { return false; }

// The C library buffers standard output already.
void buffer_standard_output() {}

void wait_for_enter(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

std::string display_text(NativePathView path) { return std::string(path); }

}  // namespace naldrix::system

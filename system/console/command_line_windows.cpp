#include <windows.h>

#include "system/console/command_line.h"

namespace naldrix::system {

namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Reads the program's name from the start of the line; returns where the
// arguments begin.
std::size_t read_program_name(std::wstring_view line, NativePath& name) {
  std::size_t at = 0;
  if (!line.empty() && line[0] == L'"') {
    const std::size_t end = line.find(L'"', 1);
    name = line.substr(1, end == std::wstring_view::npos ? std::wstring_view::npos : end - 1);
    return end == std::wstring_view::npos ? line.size() : end + 1;
  }
  while (at < line.size() && !is_blank(line[at])) ++at;
  name = line.substr(0, at);
  return at;
}

// Reads one argument from `at`, which is not a blank; returns where it ends.
std::size_t read_argument(std::wstring_view line, std::size_t at, NativePath& argument) {
  bool quoted = false;
  while (at < line.size() && (quoted || !is_blank(line[at]))) {
    const wchar_t c = line[at];
    if (c == L'\\') {
      const std::size_t run_end = line.find_first_not_of(L'\\', at);
      const std::size_t run = (run_end == std::wstring_view::npos ? line.size() : run_end) - at;
      const bool before_quote = run_end != std::wstring_view::npos && line[run_end] == L'"';
      argument.append(before_quote ? run / 2 : run, L'\\');
      at += run;
      if (before_quote && run % 2 == 1) {
        argument.push_back(L'"');
        ++at;
      }
    } else if (c == L'"') {
      ++at;
      if (quoted && at < line.size() && line[at] == L'"') {
        argument.push_back(L'"');
        ++at;
        quoted = false;
      } else {
        quoted = !quoted;
      }
    } else {
      argument.push_back(c);
      ++at;
    }
  }
  return at;
}

}  // namespace

std::vector<NativePath> split_command_line(std::wstring_view line) {
  std::vector<NativePath> words(1);
  std::size_t at = read_program_name(line, words.front());
  for (;;) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) return words;
    at = read_argument(line, at, words.emplace_back());
  }
}

// The ANSI arguments would give a look-alike or '?' for a letter outside
// the code page: the wide command line is read instead.
std::vector<NativePath> command_line_arguments(int, char**) {
  std::vector<NativePath> words = split_command_line(GetCommandLineW());
  words.erase(words.begin());
  return words;
}

}  // namespace naldrix::system

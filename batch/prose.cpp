#include "batch/prose.h"

namespace naldrix::batch {

namespace {

// The columns that UTF-8 text takes: one for each character (a
// continuation byte takes none).
std::size_t columns(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
  return count;
}

}  // namespace

std::string laid_out(std::string_view lead, std::string_view prose, std::size_t indent, std::size_t width) {
  std::string text(lead);
  std::size_t used = columns(lead);
  bool line_begun = false;  // a line of its own that holds no word yet
  while (true) {
    const std::size_t start = prose.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    prose.remove_prefix(start);
    const std::string_view word = prose.substr(0, prose.find(' '));
    prose.remove_prefix(word.size());
    const std::size_t word_columns = columns(word);
    if (!line_begun && width > 0 && used + 1 + word_columns > width) {
      text += '\n';
      text.append(indent, ' ');
      used = indent;
      line_begun = true;
    }
    if (!line_begun && !text.empty()) {
      text += ' ';
      ++used;
    }
    text += word;
    used += word_columns;
    line_begun = false;
  }
  text += '\n';
  return text;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  std::string text = std::to_string(count);
  text += ' ';
  text += count == 1 ? one : many;
  return text;
}

}  // namespace naldrix::batch

#include "batch/prose.h"

namespace naldrix::batch {

namespace {

// True for the characters that a terminal shows two columns wide: those
// of Chinese, Japanese and Korean, and the full-width forms.
bool is_wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

// A byte that begins no character takes one column.
std::size_t columns(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      character = character << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    count += is_wide(character) ? 2 : 1;
    i += length;
  }
  return count;
}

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

}  // namespace naldrix::batch

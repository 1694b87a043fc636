#include "system/console/console.h"

#include <cstdio>

namespace naldrix::system {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`; 0
// where none begins.
std::size_t utf8_sequence_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  char32_t character = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return 0;
    character = character << 6 | (byte & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < kSmallest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return 0;
  return length;
}

// The escape of a control byte as `ls -b` writes it.
void append_escape(std::string& text, unsigned char byte) {
  static constexpr char kNamed[] = {'a', 'b', 't', 'n', 'v', 'f', 'r'};  // 7 to 13
  text += '\\';
  if (byte >= 7 && byte <= 13) {
    text += kNamed[byte - 7];
    return;
  }
  text += static_cast<char>('0' + (byte >> 6));
  text += static_cast<char>('0' + ((byte >> 3) & 7));
  text += static_cast<char>('0' + (byte & 7));
}

// The characters that steer the direction of the text after them: U+061C
// (D8 9C), U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069 (E2 80 8E
// to E2 81 A9). A name that holds one would show reversed, and the rest of
// its line too.
bool is_direction_control(std::string_view sequence) {
  if (sequence.size() == 2) return static_cast<unsigned char>(sequence[0]) == 0xD8 && static_cast<unsigned char>(sequence[1]) == 0x9C;
  if (sequence.size() != 3 || static_cast<unsigned char>(sequence[0]) != 0xE2) return false;
  const auto second = static_cast<unsigned char>(sequence[1]);
  const auto third = static_cast<unsigned char>(sequence[2]);
  if (second == 0x80) return third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE);
  return second == 0x81 && third >= 0xA6 && third <= 0xA9;
}

std::string shown(std::string_view text, bool escape_backslash) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = utf8_sequence_length(text);
    const auto lead = static_cast<unsigned char>(text[0]);
    // C1 controls are U+0080 to U+009F: C2 80 to C2 9F.
    const bool control = length == 0 || (length == 1 && (lead < 0x20 || lead == 0x7F)) ||
                         (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) ||
                         is_direction_control(text.substr(0, length));
    const std::size_t taken = length == 0 ? 1 : length;
    if (control) {
      for (std::size_t i = 0; i < taken; ++i) append_escape(result, static_cast<unsigned char>(text[i]));
    } else if (lead == '\\' && escape_backslash) {
      result += "\\\\";
    } else {
      result.append(text.substr(0, taken));
    }
    text.remove_prefix(taken);
  }
  return result;
}

}  // namespace

void wait_for_enter(std::string_view line) {
  write_output(std::string(line) + '\n');
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

std::string terminal_safe(std::string_view text) { return shown(text, false); }

#if defined(_WIN32)
// A '\' separates folders; no name holds one.
std::string display_text(NativePathView path) { return shown(utf8_text(path), false); }
#else
std::string display_text(NativePathView path) { return shown(utf8_text(path), true); }
#endif

}  // namespace naldrix::system

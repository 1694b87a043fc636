// The design name of a version 4 header, from a name that the system gives
// as Unicode text: each character in Windows-1252, as a Western Windows
// writes it, so that the same file name gives the same bytes everywhere.

#include "naldrix.h"
#include "naldrix_names.h"

namespace naldrix {

namespace {

constexpr char kUnmapped = '?';

// The characters that Windows-1252 puts at 0x80 to 0x9F in place of the C1
// controls; the five it leaves free stand for themselves, as in the
// system's own table.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The character that the UTF-8 sequence at the start of `text` encodes, and
// its length; nothing where no well-formed sequence begins (an overlong
// form, a surrogate, beyond U+10FFFF, cut short).
std::optional<std::pair<char32_t, std::size_t>> decode_utf8(std::string_view text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) return std::pair{char32_t{lead}, std::size_t{1}};
  std::size_t length = 0;
  char32_t character = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, character = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, character = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, character = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (!is_continuation(byte)) return std::nullopt;
    character = character << 6 | (byte & 0x3F);
  }
  if (character < smallest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
    return std::nullopt;
  }
  return std::pair{character, length};
}

}  // namespace

std::optional<std::uint8_t> windows_1252_byte(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<std::uint8_t>(character);
  for (std::size_t i = 0; i < std::size(kWindows1252High); ++i) {
    if (kWindows1252High[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

DesignName design_name_of_unicode_path(std::string_view path) {
  const auto [start, length] = design_name_span(path);
  std::string_view rest = path.substr(start, length);
  DesignName name;
  while (!rest.empty()) {
    const auto decoded = decode_utf8(rest);
    const auto byte = decoded ? windows_1252_byte(decoded->first) : std::nullopt;
    const char mapped = byte ? static_cast<char>(*byte) : kUnmapped;
    if (!name.append(std::string_view(&mapped, 1))) break;
    rest.remove_prefix(decoded ? decoded->second : 1);
  }
  return name;
}

}  // namespace naldrix

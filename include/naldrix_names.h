#pragma once

// The names that the library takes from an input's path: the version 4
// design name and the PES file's name beside the input.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace naldrix {

// The name that a version 4 header carries: single-byte text of at most 255
// bytes, in the code page of the Windows programs and machines that read
// the file, made of whole characters only.
class DesignName {
 public:
  static constexpr std::size_t kMaxLength = 255;

  std::string_view text() const { return {bytes_.data(), length_}; }

  // Appends the bytes of one character; false, and nothing appended, when
  // they do not fit.
  bool append(std::string_view character) {
    if (character.size() > kMaxLength - length_) return false;
    for (const char c : character) bytes_[length_++] = c;
    return true;
  }

 private:
  std::array<char, kMaxLength> bytes_{};
  std::size_t length_ = 0;
};

// Where in `path` the design name's text lies: the file name (after the
// last '\' or '/') up to its last '.', as a start and a length. Only
// those three are looked at, so the path may be single-byte, UTF-8 or wide.
std::pair<std::size_t, std::size_t> design_name_span(std::string_view path);
std::pair<std::size_t, std::size_t> design_name_span(std::wstring_view path);

// The character's byte in Windows-1252, the code page of a Dutch or other
// Western Windows; nothing where that code page has none.
std::optional<std::uint8_t> windows_1252_byte(char32_t character);

// The design name of the file at `path`, text in UTF-8 as Linux and the
// browser name files: each character of the name in Windows-1252, one '?'
// for a character that code page lacks and for each byte that is not UTF-8.
DesignName design_name_of_unicode_path(std::string_view path);

// The output's name

// The PES file's path is the input path up to this length followed by
// ".pes": the text from the file name's last '.' on is replaced, and a file
// name without '.' keeps all of it. Both '\' and '/' separate folders; only
// those and '.' are looked at, so the path may be single-byte or UTF-8 text,
// or wide text as Windows gives it.
std::size_t output_path_stem(std::string_view input_path);
std::size_t output_path_stem(std::wstring_view input_path);
inline constexpr std::string_view kOutputExtension = ".pes";

// True when the output path would name the input itself: the input's
// extension already reads "pes", in any letter case.
bool names_pes_file(std::string_view input_path);
bool names_pes_file(std::wstring_view input_path);

}  // namespace naldrix

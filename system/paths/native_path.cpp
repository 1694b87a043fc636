#include "system/paths/native_path.h"

#if defined(_WIN32)
#include <windows.h>

#include "system/paths/windows_path.h"
#endif

namespace naldrix::system {

NativePath output_path_of(NativePathView input) {
  NativePath output(input.substr(0, output_path_stem(input)));
  for (const char c : kOutputExtension) output.push_back(static_cast<NativePath::value_type>(c));
  return output;
}

#if defined(_WIN32)

namespace {

// The name of a file's unnamed data stream, which is the file itself: the
// system opens "x.pes::$DATA" as x.pes.
constexpr std::wstring_view kDataStream = L"::$DATA";

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// How many units the character at the start of `units` takes: one, or two
// for a surrogate pair; 0 for a lone surrogate, which is no character.
std::size_t character_length(std::wstring_view units) {
  const wchar_t first = units[0];
  if (is_high_surrogate(first) && units.size() > 1 && is_low_surrogate(units[1])) return 2;
  return is_high_surrogate(first) || is_low_surrogate(first) ? 0 : 1;
}

// The bytes of one character in the ANSI code page, which has one or two
// bytes a character: nothing where it has no form for it (no best fit: a
// look-alike is no form).
std::optional<std::string> ansi_form(std::wstring_view character) {
  char bytes[8];
  BOOL defaulted = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, character.data(),
                                       static_cast<int>(character.size()), bytes, sizeof bytes, nullptr, &defaulted);
  if (size <= 0 || defaulted) return std::nullopt;
  return std::string(bytes, static_cast<std::size_t>(size));
}

// True where the ANSI code page has one or two bytes a character; false for
// UTF-8, where the system names files in Unicode.
bool ansi_code_page_is_narrow() {
  CPINFO info;
  return GetACP() != CP_UTF8 && GetCPInfo(CP_ACP, &info) && info.MaxCharSize <= 2;
}

bool ends_with_data_stream(NativePathView path) {
  if (path.size() < kDataStream.size()) return false;
  const NativePathView end = path.substr(path.size() - kDataStream.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    const wchar_t c = end[i] >= L'a' && end[i] <= L'z' ? static_cast<wchar_t>(end[i] - L'a' + L'A') : end[i];
    if (c != kDataStream[i]) return false;
  }
  return true;
}

}  // namespace

NativePath path_as_opened(const NativePath& path) {
  NativePath opened = is_literal_path(path) ? path : full_path_of(path);
  if (!ends_with_data_stream(opened)) return opened;
  // What is left is the file's name as the file system takes it, with no
  // further clean-up: "x.pes. ::$DATA" is the file "x.pes. ", which the
  // name without the stream would no longer reach.
  const NativePathView file = NativePathView(opened).substr(0, opened.size() - kDataStream.size());
  if (!file.empty() && file.back() != L'.' && file.back() != L' ') opened.resize(file.size());
  return opened;
}

std::optional<DesignName> ansi_design_name(NativePathView path) {
  if (!ansi_code_page_is_narrow()) return std::nullopt;
  const auto [start, length] = design_name_span(path);
  std::wstring_view rest = path.substr(start, length);
  DesignName name;
  while (!rest.empty()) {
    const std::size_t units = character_length(rest);
    std::string form = "?";
    if (units > 0) {
      if (const auto bytes = ansi_form(rest.substr(0, units))) form = *bytes;
    }
    if (!name.append(form)) break;
    rest.remove_prefix(units > 0 ? units : 1);
  }
  return name;
}

std::string utf8_text(NativePathView path) {
  if (path.empty()) return {};
  const int length = static_cast<int>(path.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, path.data(), length, text.data(), size, nullptr, nullptr);
  return text;
}

#else

NativePath path_as_opened(const NativePath& path) { return path; }

std::optional<DesignName> ansi_design_name(NativePathView) { return std::nullopt; }

std::string utf8_text(NativePathView path) { return std::string(path); }

#endif

}  // namespace naldrix::system

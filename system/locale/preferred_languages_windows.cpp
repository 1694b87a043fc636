#include <windows.h>

#include <string_view>

#include "system/locale/preferred_languages.h"

namespace naldrix::system {

namespace {

// A language's name as Windows gives it ("de-AT"): ASCII letters, digits
// and '-'; anything else makes it no name of ours.
std::string ascii_name(std::wstring_view name) {
  std::string text;
  for (const wchar_t c : name) {
    if (c >= 0x80) return {};
    text += static_cast<char>(c);
  }
  return text;
}

}  // namespace

std::vector<std::string> preferred_languages() {
  std::vector<std::string> languages;
  ULONG count = 0;
  ULONG size = 0;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    std::wstring names(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
      // Names, each ended by a zero, the list by a second one.
      std::wstring_view list(names.data(), size);
      while (!list.empty() && list.front() != L'\0') {
        const std::size_t end = list.find(L'\0');
        if (std::string name = ascii_name(list.substr(0, end)); !name.empty()) languages.push_back(std::move(name));
        list.remove_prefix(end == std::wstring_view::npos ? list.size() : end + 1);
      }
    }
  }
  if (languages.empty()) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0) {
      if (std::string text = ascii_name(name); !text.empty()) languages.push_back(std::move(text));
    }
  }
  return languages;
}

}  // namespace naldrix::system

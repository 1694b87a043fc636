#include <string_view>

#include "system/locale/preferred_languages.h"

namespace naldrix::system {

namespace {

// "C", "C.UTF-8", "POSIX": the locale of no language.
bool names_no_language(std::string_view name) {
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  return base.empty() || base == "C" || base == "POSIX";
}

bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::vector<std::string> languages_of_locale_variables(const char* language, const char* lc_all,
                                                       const char* lc_messages, const char* lang) {
  std::vector<std::string> languages;
  const auto add = [&languages](std::string_view name) {
    if (!names_no_language(name)) languages.emplace_back(name);
  };
  if (is_set(language)) {
    std::string_view list = language;
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      add(list.substr(0, colon));
      list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
  }
  for (const char* locale : {lc_all, lc_messages, lang}) {
    if (is_set(locale)) {
      add(locale);
      break;
    }
  }
  return languages;
}

}  // namespace naldrix::system

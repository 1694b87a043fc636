/*
 * Looks up messages in the per-language catalog tables and turns them into finished text. A Texts
 * object holds only its language, which indexes kCatalogs on each lookup; the message then picks
 * the row and, for plurals, the count picks the form. Both the filling operator and plural pass
 * the chosen form through filled, and numbers take their separators from the same catalog as
 * messages.
 */
#include "texts/texts.h"

#include <array>
#include <utility>
#include <vector>

#include "texts/catalog_table.h"

namespace naldrix::texts {

namespace {

const CatalogTable& table_of(Language language) { return kCatalogs[static_cast<std::size_t>(language)]; }

template <std::size_t... Index>
constexpr std::array<Texts, kLanguageCount> every_language(std::index_sequence<Index...>) {
  return {Texts(static_cast<Language>(Index))...};
}

// Built at compile time, so the references that Texts::in returns hold for the whole run. Element
// i is language i, the order kCatalogs must share.
constexpr std::array<Texts, kLanguageCount> kTexts = every_language(std::make_index_sequence<kLanguageCount>());

// The primary language of a tag or a locale name, lower case: "de" of
// "de_AT.UTF-8" and of "DE-at".
std::string primary_language(std::string_view tag) {
  std::string language;
  for (const char c : tag) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    language += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return language;
}

// `digits` with `separator` between each group of three from the right.
std::string grouped(const std::string& digits, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For "1222" the separator goes in at i = 1, where three digits remain: "1.222". The test on i
    // keeps "222" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

}  // namespace

const Texts& Texts::in(Language language) { return kTexts[static_cast<std::size_t>(language)]; }

std::string_view Texts::code() const { return table_of(language_).code; }

std::string_view Texts::operator()(Message message) const {
  return table_of(language_).messages[static_cast<std::size_t>(message)][0];
}

std::string Texts::operator()(Message message, std::initializer_list<Argument> arguments) const {
  return filled((*this)(message), arguments);
}

std::string Texts::plural(Message message, std::uint64_t count, std::initializer_list<Argument> arguments) const {
  const CatalogTable& table = table_of(language_);
  const MessageForms& forms = table.messages[static_cast<std::size_t>(message)];
  std::size_t form = kHasPlural[static_cast<std::size_t>(message)] ? table.plural_form(count) : 0;
  // Keeps the index within the catalog's own forms: a rule that gives 2 where there are two forms
  // takes form 1.
  if (form >= table.plural_forms) form = table.plural_forms - 1;
  // Argument holds only views, so this string must live until filled returns.
  const std::string counted = number(count);
  std::vector<Argument> all(arguments);
  // Added last, so it wins over a "count" from the caller: filled takes the last match.
  all.push_back({"count", counted});
  return filled(forms[form], all);
}

std::string Texts::number(std::uint64_t value) const {
  return grouped(std::to_string(value), (*this)(Message::number_thousands_separator));
}

std::string Texts::tenths(std::uint64_t tenths) const {
  // 12225 gives "1.222", "," and "5" in Dutch.
  return number(tenths / 10) + std::string((*this)(Message::number_decimal_mark)) + std::to_string(tenths % 10);
}

Language language_of(std::span<const std::string> preferred) {
  // The user's order decides, not the catalogs'.
  for (const std::string& tag : preferred) {
    const std::string language = primary_language(tag);
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
      if (kCatalogs[i].code == language) return static_cast<Language>(i);
    }
  }
  return kFallbackLanguage;
}

std::string filled(std::string_view text, std::initializer_list<Argument> arguments) {
  return filled(text, std::span<const Argument>(arguments.begin(), arguments.size()));
}

std::string filled(std::string_view text, std::span<const Argument> arguments) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Tested before placeholders, so "{{count}}" comes out as "{count}", unfilled.
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    const std::size_t end = c == '{' ? text.find('}', i + 1) : std::string_view::npos;
    if (end == std::string_view::npos) {
      out += c;
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    const Argument* found = nullptr;
    for (const Argument& argument : arguments) {
      if (argument.name == name) found = &argument;
    }
    // Only the brace is copied and the scan goes on right behind it, so in "{a {count}" the inner
    // placeholder is still filled.
    if (found == nullptr) {
      out += c;  // not ours: kept, braces and all
      continue;
    }
    // The value is not scanned again: braces in it stay as they are.
    out += found->value;
    i = end;
  }
  return out;
}

}  // namespace naldrix::texts

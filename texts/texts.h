#pragma once

// What the programs say, in the user's language: every text comes from the
// catalogs in po/ (one per language), through tables that the build makes
// from them (texts/make_tables.py). Code names a message; it never spells it.
//
// A message may hold named placeholders, "{count}", filled with the
// arguments given by name; a plural message has the forms its catalog's
// Plural-Forms rule chooses among by a count, which fills "{count}".
// Numbers are written as the language writes them: "1.000" and "222,5" in
// Dutch and German, "1 000" (a narrow no-break space) and "222,5" in French,
// "1,000" and "222.5" in English, as the page writes them too.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "texts/messages.h"

namespace naldrix::texts {

// A placeholder's value, by its name (without the braces).
struct Argument {
  std::string_view name;
  std::string_view value;
};

class Texts {
 public:
  constexpr explicit Texts(Language language) : language_(language) {}
  // The texts of one language, made once.
  static const Texts& in(Language language);

  Language language() const { return language_; }
  // Its code, as the catalog names it and a page's lang attribute takes it: "nl".
  std::string_view code() const;

  // A plain message as it stands, placeholders and all.
  std::string_view operator()(Message message) const;
  // A message with its placeholders filled; a placeholder without an
  // argument stays as it is, braces and all.
  std::string operator()(Message message, std::initializer_list<Argument> arguments) const;
  // The form of a plural message for `count`, its "{count}" the number as
  // the language writes it, the other placeholders from `arguments`.
  std::string plural(Message message, std::uint64_t count, std::initializer_list<Argument> arguments = {}) const;

  // "1.000": a whole number with the language's thousands separator.
  std::string number(std::uint64_t value) const;
  // "1.222,5": a length in tenths (of a millimetre) with one decimal.
  std::string tenths(std::uint64_t tenths) const;

 private:
  Language language_;
};

// The first of `preferred` (language tags or locale names, "de_AT.UTF-8",
// "fr-CH", "en") whose language has a catalog; else the fallback, Dutch.
Language language_of(std::span<const std::string> preferred);

// Fills the placeholders of `text` from `arguments`; "{{" and "}}" stand for
// a brace.
std::string filled(std::string_view text, std::initializer_list<Argument> arguments);
std::string filled(std::string_view text, std::span<const Argument> arguments);

}  // namespace naldrix::texts

// The texts in the user's language: which language the system's settings
// choose, plural forms by each catalog's rule, placeholders, and numbers
// written as the page writes them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "system/locale/preferred_languages.h"
#include "texts/texts.h"

namespace naldrix {
namespace {

using texts::Language;
using texts::Message;
using texts::Texts;

// The values are passed as arguments, not set in the environment, so the machine's own locale
// plays no part; nullptr is an unset variable and "" one set to nothing.
// languages_of_locale_variables() turns the four into a list in order of preference, and
// language_of() takes the first entry with a catalog. For LANGUAGE "sv:pt_BR:fr_CA" and LANG
// "de_DE", sv and pt_BR are passed over and fr_CA gives French before German is reached. "eng"
// must not pass for "en".
TEST(TextsLanguage, TakesTheFirstLanguageOfTheLocaleVariablesThatHasACatalogElseDutch) {
  const struct {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, Language::nl},
      {nullptr, nullptr, nullptr, "de_AT.UTF-8", Language::de},
      {nullptr, nullptr, nullptr, "fr_CH", Language::fr},
      {nullptr, nullptr, nullptr, "en", Language::en},
      {nullptr, nullptr, nullptr, "en_IE@euro", Language::en},
      {nullptr, nullptr, nullptr, "nl_BE.UTF-8", Language::nl},
      {nullptr, nullptr, nullptr, "sv_SE.UTF-8", Language::nl},  // a language without a catalog
      {nullptr, nullptr, nullptr, "eng", Language::nl},
      {nullptr, nullptr, nullptr, "C.UTF-8", Language::nl},
      {nullptr, nullptr, nullptr, "POSIX", Language::nl},
      // LC_ALL over LC_MESSAGES over LANG; the first that is set decides, an empty one is unset.
      {nullptr, "en_GB.UTF-8", nullptr, "de_DE.UTF-8", Language::en},
      {nullptr, nullptr, "fr_BE", "de_DE", Language::fr},
      {nullptr, "", "", "de_DE", Language::de},
      {nullptr, "C", nullptr, "de_DE.UTF-8", Language::nl},
      {nullptr, "sv_SE", nullptr, "de_DE.UTF-8", Language::nl},
      // LANGUAGE's list first, in its order, then the locale.
      {"fr:de", nullptr, nullptr, "en_US.UTF-8", Language::fr},
      {"de_CH:fr", nullptr, nullptr, nullptr, Language::de},
      {"sv:pt_BR:fr_CA", nullptr, nullptr, "de_DE", Language::fr},
      {"sv:da", nullptr, nullptr, "de_DE", Language::de},
      {"sv:da", nullptr, nullptr, nullptr, Language::nl},
      {"::en", nullptr, nullptr, "de_DE", Language::en},
      {"C:POSIX", nullptr, nullptr, "fr_FR", Language::fr},
      {"", "de_DE", nullptr, nullptr, Language::de},
      {"en", "C", nullptr, nullptr, Language::en},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> preferred =
        system::languages_of_locale_variables(c.language, c.lc_all, c.lc_messages, c.lang);
    // Keeps an unset variable apart from an empty one in the failure message, since the two are
    // separate cases here.
    const auto shown = [](const char* value) { return ::testing::PrintToString(value == nullptr ? "(unset)" : value); };
    EXPECT_EQ(texts::language_of(preferred), c.expected)
        << "LANGUAGE=" << shown(c.language) << " LC_ALL=" << shown(c.lc_all) << " LC_MESSAGES=" << shown(c.lc_messages)
        << " LANG=" << shown(c.lang);
  }
}

// These lists go straight to language_of(), with hyphens where the locale variables have
// underscores. The order of the list decides, not the closeness of a match: after sv-SE, which has
// no catalog, en-GB wins over de-DE. Case does not matter ("DE-de"), and an empty list gives
// Dutch.
TEST(TextsLanguage, TakesTheFirstOfTheUsersLanguagesAsWindowsNamesThem) {
  const struct {
    std::vector<std::string> preferred;
    Language expected;
  } cases[] = {
      {{}, Language::nl},
      {{"de-AT"}, Language::de},
      {{"fr-CH", "en-US"}, Language::fr},
      {{"sv-SE", "en-GB", "de-DE"}, Language::en},
      {{"pt-BR", "es-ES"}, Language::nl},
      {{"DE-de"}, Language::de},
  };
  for (const auto& c : cases) EXPECT_EQ(texts::language_of(c.preferred), c.expected) << ::testing::PrintToString(c.preferred);
}

// The count inside the text is grouped as the language writes numbers: 1000 is "1,000" in English
// and has a narrow no-break space in French. A plain digit string in a plural form would fail
// these rows.
TEST(Texts, ChoosesAPluralFormByEachCatalogsRule) {
  // French takes the singular for 0 too; the others the plural.
  const struct {
    Language language;
    std::uint64_t count;
    std::string expected;
  } cases[] = {
      {Language::nl, 0, "0 ontwerpen"},   {Language::nl, 1, "1 ontwerp"},   {Language::nl, 2, "2 ontwerpen"},
      {Language::en, 0, "0 designs"},     {Language::en, 1, "1 design"},    {Language::en, 1000, "1,000 designs"},
      {Language::de, 1, "1 Stickmuster"}, {Language::de, 2, "2 Stickmuster"},
      {Language::fr, 0, "0 motif"},       {Language::fr, 1, "1 motif"},     {Language::fr, 2, "2 motifs"},
      {Language::fr, 1000, "1\u202f000 motifs"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts::in(c.language).plural(Message::batch_designs, c.count), c.expected)
        << Texts::in(c.language).code() << " " << c.count;
  }
  // A plural form whose words do not name the count.
  EXPECT_EQ(Texts::in(Language::fr).plural(Message::batch_refused, 1), "refus\u00e9");
  EXPECT_EQ(Texts::in(Language::fr).plural(Message::batch_refused, 3), "refus\u00e9s");
}

TEST(Texts, FillsNamedPlaceholdersAndKeepsOthersAsTheyStand) {
  const Texts& german = Texts::in(Language::de);
  EXPECT_EQ(german(Message::batch_same_file_as, {{"file", "a/b.pec"}}), "dieselbe Datei wie a/b.pec");
  // Values are found by name, not by position: height is given first, yet the width comes first in
  // the text.
  EXPECT_EQ(german(Message::size_in_mm, {{"height", "2"}, {"width", "1"}}), "1 \u00d7 2 mm");
  // {a} has a value and becomes x, {b} has none and stays, the doubled braces come out as single
  // ones around an unfilled a, and the lone brace at the end is kept.
  EXPECT_EQ(texts::filled("{a} {b} {{a}} {", {{"a", "x"}}), "x {b} {a} {");
  // Filling is one pass over the pattern, so a file name that happens to hold braces is shown
  // unchanged.
  EXPECT_EQ(texts::filled("{a}{a}", {{"a", "{a}"}}), "{a}{a}") << "a value is not filled again";
}

// Both loops cast an index to the enum, which needs the languages and messages to be numbered from
// 0 without gaps up to their counts. A failure names the language's code and the message's number,
// to be looked up in the enum.
TEST(Texts, EveryMessageHasTextInEveryLanguage) {
  for (std::size_t language = 0; language < texts::kLanguageCount; ++language) {
    const Texts& texts = Texts::in(static_cast<Language>(language));
    for (std::size_t message = 0; message < texts::kMessageCount; ++message) {
      EXPECT_FALSE(texts(static_cast<Message>(message)).empty()) << texts.code() << " " << message;
    }
  }
  EXPECT_EQ(Texts::in(texts::kFallbackLanguage).code(), "nl");
}

// The same numbers as the page writes them (web/test/texts.test.js reads
// the same table).
TEST(Texts, WritesNumbersAsEachLanguageWritesThem) {
  std::ifstream table(NALDRIX_SOURCE_DIR "/tests/texts/numbers.tsv");
  ASSERT_TRUE(table) << "tests/texts/numbers.tsv";
  std::size_t rows = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    // Four fields parted by tabs: language code, kind, value and expected text. The expected text
    // may hold spaces, which some languages put between digits.
    std::string code, kind, value, expected;
    std::getline(fields, code, '\t');
    std::getline(fields, kind, '\t');
    std::getline(fields, value, '\t');
    std::getline(fields, expected, '\t');
    const std::vector<std::string> preferred = {code};
    const Texts& texts = Texts::in(texts::language_of(preferred));
    // language_of() falls back to Dutch for a code it does not know, so without this check a
    // mistyped code in the table would be tested against the Dutch rules.
    ASSERT_EQ(texts.code(), code) << line;
    const std::uint64_t number = std::stoull(value);
    // Only the kind "tenths" selects tenths(); any other word in that column is tested with
    // number().
    EXPECT_EQ(kind == "tenths" ? texts.tenths(number) : texts.number(number), expected) << line;
    ++rows;
  }
  // A table without rows would pass the loop without a single check. The limit is 40 rows in
  // total; it does not count them per language.
  EXPECT_GE(rows, 4u * 10u);
}

}  // namespace
}  // namespace naldrix

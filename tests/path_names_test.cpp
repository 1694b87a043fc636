#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "naldrix.h"
#include "naldrix_names.h"
#include "system/paths/native_path.h"

namespace naldrix {
namespace {

std::string output_path_of(const std::string& path) {
  return path.substr(0, output_path_stem(path)) + std::string(kOutputExtension);
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(OutputPath, ReplacesTheExtensionOfTheFileNameOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"design.PEC", "design.pes"},
      {"x.tar.pec", "x.tar.pes"},
      {"C:\\designs\\rose.pec", "C:\\designs\\rose.pes"},
      {"/home/an/rose.pec", "/home/an/rose.pes"},
      {"design.", "design.pes"},
      {"design", "design.pes"},
      {"C:\\a.b\\design", "C:\\a.b\\design.pes"},  // the folder's '.' is not an extension
      {"/a.b/design", "/a.b/design.pes"},
      {"a.b/.pec", "a.b/.pes"},
      {"x.p", "x.pes"},
  };
  for (const auto& [input, output] : cases) {
    EXPECT_EQ(output_path_of(input), output) << input;
    EXPECT_EQ(output_path_stem(wide(input)), output_path_stem(input)) << input;
    EXPECT_EQ(system::output_path_of(input), output) << input;
  }
}

TEST(OutputPath, KnowsWhenTheOutputWouldBeTheInput) {
  const std::pair<std::string, bool> cases[] = {
      {"rose.pes", true}, {"C:\\x\\rose.PeS", true}, {"rose.pec", false},
      {"rose.pess", false}, {"a.pes/rose", false}, {"pes", false},
  };
  for (const auto& [path, names_pes] : cases) {
    EXPECT_EQ(names_pes_file(path), names_pes) << path;
    EXPECT_EQ(names_pes_file(wide(path)), names_pes) << path;
  }
}

std::string name_of(const std::string& path) { return std::string(design_name_of_unicode_path(path).text()); }

TEST(DesignName, IsTheFileNameWithoutItsExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\designs\\rose.pec", "rose"},
      {"rose.pec", "rose"},
      {"C:\\designs\\.pec", ""},
      {"C:\\my.folder\\rose", "rose"},
      {"/home/an/x.tar.pec", "x.tar"},
      {"", ""},
  };
  for (const auto& [path, name] : cases) {
    EXPECT_EQ(name_of(path), name) << path;
    const auto [start, length] = design_name_span(wide(path));
    EXPECT_EQ(wide(path).substr(start, length), wide(name)) << path;
  }
}

// A name as Linux and the browser give it, in UTF-8, is written as a
// Western Windows writes it: one byte of Windows-1252 per character, one
// '?' per character it lacks and per byte that is not UTF-8.
TEST(DesignName, TakesEachCharacterInWindows1252) {
  const std::pair<std::string, std::string> cases[] = {
      {"caf\u00e9.pec", "caf\xe9"},
      {"\u00e9\u00e9n.pec", "\xe9\xe9n"},
      {"/m/\U0001F600 x.pec", "? x"},                      // an emoji: one character
      {"\u20ac \u0178 \u2122 \u00ff.pec", "\x80 \x9f \x99 \xff"},
      {"\u0081\u0080.pec", "\x81?"},                       // a code point Windows-1252 leaves free stands for itself
      {"\u0100\u4e2d\u03b1.pec", "???"},                   // Latin Extended, Chinese, Greek
      {"a\xff\xfe b.pec", "a?? b"},                        // not UTF-8
      {"x\xf0\x9f\x98.pec", "x???"},                       // an emoji cut short
      {"\xc0\xaf\xed\xa0\x80.pec", "?????"},               // an overlong '/', a surrogate
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(name_of(path), name) << path;
}

TEST(DesignName, IsCutToWhatAShortStringHoldsAtACharacter) {
  const std::string long_name(300, 'n');
  EXPECT_EQ(name_of(std::string(400, 'd') + "\\" + long_name + ".pec"), std::string(DesignName::kMaxLength, 'n'));
  // Two bytes of UTF-8 that become one: all 255 characters fit.
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "\u00e9";
  EXPECT_EQ(name_of(accented + ".pec"), std::string(DesignName::kMaxLength, '\xe9'));

  DesignName name;
  for (std::size_t i = 0; i + 1 < DesignName::kMaxLength; ++i) ASSERT_TRUE(name.append("a"));
  EXPECT_FALSE(name.append("\x82\xa0")) << "a character of two bytes at the last byte";
  EXPECT_EQ(name.text().size(), DesignName::kMaxLength - 1);
  EXPECT_TRUE(name.append("b"));
  EXPECT_EQ(name.text().size(), DesignName::kMaxLength);
}

}  // namespace
}  // namespace naldrix

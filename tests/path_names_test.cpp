#include "pes/path_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "naldrix.h"
#include "system/native_path.h"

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

TEST(DesignName, IsTheFileNameWithoutItsExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\designs\\rose.pec", "rose"},
      {"rose.pec", "rose"},
      {"C:\\designs\\.pec", ""},
      {"C:\\my.folder\\rose", "rose"},
      {"/home/an/x.tar.pec", "x.tar"},
      {"", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(design_name_of(path), name) << path;
}

TEST(DesignName, IsCutToWhatAShortStringHolds) {
  const std::string long_name(300, 'n');
  const std::string path = std::string(400, 'd') + "\\" + long_name + ".pec";
  EXPECT_EQ(design_name_of(path), std::string(kMaxDesignNameLength, 'n'));
}

}  // namespace
}  // namespace naldrix

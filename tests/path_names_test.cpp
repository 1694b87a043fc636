#include "pes/path_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace naldrix {
namespace {

std::string output_path_of(const std::string& path) {
  std::vector<char> buffer(path.begin(), path.end());
  buffer.resize(path.size() + kOutputPathGrowth + 1, '\0');
  EXPECT_TRUE(form_output_path(buffer)) << path;
  return buffer.data();
}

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
  for (const auto& [input, output] : cases) EXPECT_EQ(output_path_of(input), output) << input;
}

TEST(OutputPath, RefusesWhenTheBufferHasNoRoom) {
  std::vector<char> buffer = {'a', '.', 'p', '\0'};
  EXPECT_FALSE(form_output_path(buffer));
  EXPECT_STREQ(buffer.data(), "a.p");
  std::vector<char> unterminated = {'a', 'b'};
  EXPECT_FALSE(form_output_path(unterminated));
}

TEST(OutputPath, KnowsWhenTheOutputWouldBeTheInput) {
  EXPECT_TRUE(output_would_replace_input("rose.pes"));
  EXPECT_TRUE(output_would_replace_input("C:\\x\\rose.PeS"));
  EXPECT_FALSE(output_would_replace_input("rose.pec"));
  EXPECT_FALSE(output_would_replace_input("rose.pess"));
  EXPECT_FALSE(output_would_replace_input("a.pes/rose"));
  EXPECT_FALSE(output_would_replace_input("pes"));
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

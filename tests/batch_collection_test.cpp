// naldrix-batch over a generated collection of 10,000 designs: every valid
// design gives the single program's PES file, every malformed one is
// reported with its reason, nothing else is written, the summary counts
// them right and the overview page shows them all in their thread colors.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch/texts.h"
#include "naldrix.h"
#include "naldrix_drawing.h"
#include "system/paths/native_path.h"
#include "tests/support/batch_output.h"
#include "tests/support/design_tree.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TreeDesign;
using testing::count_lines_starting;
using testing::summary_count;

constexpr std::size_t kTreeSize = testing::kCollectionSize;

const std::vector<TreeDesign>& tree() { return testing::collection_tree(); }

std::string output_name(const std::string& name) { return system::output_path_of(name); }

std::string unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), plain);
    }
  }
  return text;
}

// The text between `open` and `close` from `at` on in `text`, or nothing.
std::string between(const std::string& text, const std::string& open, const std::string& close, std::size_t at = 0) {
  const std::size_t begin = text.find(open, at);
  if (begin == std::string::npos) return {};
  const std::size_t end = text.find(close, begin + open.size());
  return end == std::string::npos ? std::string() : text.substr(begin + open.size(), end - begin - open.size());
}

// The overview's cards: by "folder/name" as the page shows them, the
// stroke colors of each card's picture.
std::map<std::string, std::set<std::string>> overview_cards(const std::string& page, const fs::path& root) {
  const std::string root_text = root.string();
  const std::string section = "<section class=\"folder\">";
  const std::string stroke = "<path stroke=\"";
  std::map<std::string, std::set<std::string>> cards;
  std::string folder;
  std::size_t next_section = page.find(section);
  for (std::size_t card = page.find("<article class=\"design"); card != std::string::npos;
       card = page.find("<article class=\"design", card + 1)) {
    while (next_section < card) {
      folder = unescaped(between(page, "<h2><bdi>", "</bdi></h2>", next_section));
      folder = folder == root_text ? "" : folder.substr(root_text.size() + 1) + "/";
      next_section = page.find(section, next_section + 1);
    }
    const std::size_t heading = page.find("<h3>", card);
    std::string name = between(page, "<h3>", "</h3>", heading);
    if (name.starts_with("<a ")) name = between(name, "\">", "</a>");
    name = between(name, "<bdi>", "</bdi>");
    std::set<std::string>& colors = cards[folder + unescaped(name)];
    for (std::size_t s = page.find(stroke, card); s < heading; s = page.find(stroke, s + 1)) {
      colors.insert(page.substr(s + stroke.size(), 7));
    }
  }
  return cards;
}

std::string color_text(std::uint8_t index) {
  const auto thread = thread_color_of(index);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", thread->red, thread->green, thread->blue);
  return text;
}

TEST(BatchCollection, ConvertsEveryValidDesignAsTheSingleProgramAndReportsEveryMalformedOne) {
  const std::map<std::string, testing::Bytes> expected = testing::single_program_outputs(tree());
  TempDir dir(testing::Storage::memory);
  const fs::path root = dir / "collection";
  testing::write_design_tree(root, tree());
  const fs::path overview = dir / "overview.html";

  testing::ProcessOptions options;
  options.timeout_seconds = 600;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  const testing::ProcessResult run = testing::run_naldrix_batch({root.string(), "--overview", overview.string()}, options);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 1) << "malformed designs make the run fail";

  // Every valid design is the single program's file; nothing else is written.
  std::map<std::string, std::size_t> lines = testing::line_counts(run.output);
  const batch::Texts& dutch = batch::Texts::in(texts::Language::nl);
  std::vector<std::string> files_expected;
  std::map<Refusal, std::size_t> refusals;
  for (const TreeDesign& design : tree()) {
    files_expected.push_back(design.relative_path());
    if (design.malformed) {
      const testing::MemoryConversion conversion = testing::convert_pec_in_memory(design.bytes, design.name);
      const Refusal refusal = conversion.refusal;
      ASSERT_NE(refusal, Refusal::none) << design.relative_path();
      ++refusals[refusal];
      const std::string line = "geweigerd: " + (root / design.relative_path()).string() + ": " +
                               batch::reason_text(dutch, refusal, conversion.facts);
      EXPECT_EQ(lines[line], 1u) << line;
      EXPECT_EQ(lines["  " + line], 1u) << "listed in the summary: " << line;
    } else {
      const std::string output = output_name(design.relative_path());
      files_expected.push_back(output);
      ASSERT_TRUE(fs::exists(root / output)) << output;
      EXPECT_TRUE(testing::read_file(root / output) == expected.at(output)) << "differs from the single program's: " << output;
    }
  }
  std::sort(files_expected.begin(), files_expected.end());
  EXPECT_EQ(testing::files_under(root), files_expected);

  const std::size_t malformed = kTreeSize / 10;
  EXPECT_EQ(count_lines_starting(run.output, "geschreven: "), kTreeSize - malformed);
  EXPECT_EQ(summary_count(run.output, "geschreven"), kTreeSize - malformed);
  EXPECT_EQ(summary_count(run.output, "behouden"), 0u);
  EXPECT_EQ(summary_count(run.output, "geweigerd"), malformed);
  EXPECT_EQ(summary_count(run.output, "onleesbaar"), 0u);
  EXPECT_GE(refusals.size(), 5u) << "the malformed designs have several faults";
  for (const auto& [refusal, count] : refusals) {
    const std::string line = "    " + std::to_string(count) + " \xc3\x97 " + std::string(batch::reason_text(dutch, refusal));
    EXPECT_EQ(lines[line], 1u) << line;
  }

  // The overview has a card for each design, in its thread colors.
  const std::string page = [&] {
    const testing::Bytes bytes = testing::read_file(overview);
    return std::string(bytes.begin(), bytes.end());
  }();
  EXPECT_EQ(page.find("http"), std::string::npos) << "the page needs nothing from outside";
  EXPECT_LE(page.size(), std::size_t{20} << 20) << "the page opens at once";
  const auto cards = overview_cards(page, root);
  EXPECT_EQ(cards.size(), kTreeSize);
  for (const TreeDesign& design : tree()) {
    const auto card = cards.find(design.relative_path());
    ASSERT_NE(card, cards.end()) << design.relative_path();
    std::set<std::string> colors;
    for (const std::uint8_t index : design.colors) colors.insert(color_text(index));
    EXPECT_EQ(card->second, colors) << design.relative_path();
  }
}

}  // namespace
}  // namespace naldrix

// The overview page of designs of every size: a card stays about 2 KiB
// however many stitches its design has (and some 100 bytes more for each
// color), its picture still in
// each of the design's thread colors; and the page is whole and in the
// collection's order, though its cards are made as the designs finish,
// largest first.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "batch/overview_picture.h"
#include "tests/support/large_design.h"
#include "tests/support/pec_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::LargeDesignShape;
using testing::TempDir;

// The text of each "<tag...>...</tag>" from `open` on, in order.
std::vector<std::string> elements(const std::string& page, const std::string& open, const std::string& close) {
  std::vector<std::string> found;
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const std::size_t end = page.find(close, at);
    if (end == std::string::npos) break;
    found.push_back(page.substr(at, end + close.size() - at));
  }
  return found;
}

// The seven characters after each `marker` in `text`: "#rrggbb".
std::set<std::string> colors_after(const std::string& text, const std::string& marker) {
  std::set<std::string> colors;
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    colors.insert(text.substr(at + marker.size(), 7));
  }
  return colors;
}

TEST(BatchOverview, ACardStaysSmallHoweverLargeItsDesignAndDrawsEveryThreadColor) {
  // Largest first in the queue, and named so that the page's order is another.
  const std::vector<std::pair<std::string, LargeDesignShape>> designs = {
      {"a small.pec", {PesVersion::v1, false, 2'000, 3, 1}},
      {"b fills.pec", {PesVersion::v4, false, 200'000, 1, 2}},
      {"c colors.pec", {PesVersion::v55, false, 200'000, 30, 3}},
      {"d turned.pec", {PesVersion::v55, true, 1'000'000, 64, 4}},
      {"e real.pec", {PesVersion::v1, false, 40'000, 12, 5}},
  };
  TempDir dir(testing::Storage::memory);
  for (const auto& [name, shape] : designs) testing::write_file(dir / name, testing::large_design(shape));
  const fs::path overview = dir / "overview.html";
  testing::ProcessOptions options;
  options.timeout_seconds = 300;
  const testing::ProcessResult run =
      testing::run_naldrix_batch({"-j", "3", dir.path().string(), "--overview", overview.string()}, options);
  ASSERT_EQ(run.exit_code, 0) << run.output;

  const testing::Bytes bytes = testing::read_file(overview);
  const std::string page(bytes.begin(), bytes.end());
  EXPECT_TRUE(page.ends_with("</html>\n"));
  const std::vector<std::string> cards = elements(page, "<article", "</article>");
  ASSERT_EQ(cards.size(), designs.size());
  for (std::size_t i = 0; i < designs.size(); ++i) {
    const std::string& card = cards[i];
    const std::string& name = designs[i].first;
    EXPECT_NE(card.find(">" + name + "<"), std::string::npos) << "in the collection's order: " << name;
    const std::size_t colors = designs[i].second.color_blocks;
    // About 2 KiB, and some 100 bytes for each color: its path and its swatch.
    EXPECT_LE(card.size(), 2048 + 100 * colors) << name;
    const std::set<std::string> swatches = colors_after(card, "class=\"swatch\" style=\"background:");
    EXPECT_FALSE(swatches.empty()) << name;
    EXPECT_EQ(colors_after(card, "<path stroke=\""), swatches) << "every thread color drawn: " << name;
  }
}

// A malformed design whose stitches run on as far as 32 bits reach (its
// header names a small size) is drawn as it is sewn: from the left of its
// hoop across to the right.
TEST(BatchOverview, DrawsADesignWhoseStitchesRunAsFarAsThirtyTwoBitsReach) {
  testing::PecBuilder builder;
  builder.size(1000, 1000).colors({1});
  // 204.7 mm to the right each: the last stitch ends 512 short of 2^31.
  for (int i = 0; i < 1'049'088; ++i) builder.stitch(2047, 0);
  TempDir dir(testing::Storage::memory);
  testing::write_file(dir / "far.pec", builder.build());
  const fs::path overview = dir / "overview.html";
  testing::ProcessOptions options;
  options.timeout_seconds = 300;
  const testing::ProcessResult run =
      testing::run_naldrix_batch({dir.path().string(), "--overview", overview.string()}, options);
  ASSERT_EQ(run.exit_code, 0) << run.output;

  const testing::Bytes bytes = testing::read_file(overview);
  const std::vector<std::string> paths = elements(std::string(bytes.begin(), bytes.end()), "<path", "/>");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NE(paths[0].find(" d=\"M0 83L"), std::string::npos) << paths[0];
}

// The picture is centred in its hoop by the bounds of the sewn lines, as
// every picture of the design is: a jump far beyond them (once counted in
// the bounds of the stitches) moves it no more, and the lines from the start
// and from a block's end are drawn.
TEST(BatchOverview, CentresThePictureByItsSewnLines) {
  const testing::Bytes pec =
      testing::PecBuilder().size(1000, 1000).colors({1}).stitch(100, 0).stitch(0, 100).jump(1500, 0).build();
  const std::string svg = batch::overview_picture(ByteSpan(pec), HoopSize{100, 100});
  const std::vector<std::string> paths = elements(svg, "<path", "/>");
  ASSERT_EQ(paths.size(), 1u) << svg;
  // A cell is 0.6 mm: the lines from (0, 0) over (100, 0) to (100, 100),
  // centred on (50, 50) in a hoop of 1000 x 1000, lie from cell 75 to 91.
  const std::size_t data = paths[0].find(" d=\"");
  ASSERT_NE(data, std::string::npos);
  EXPECT_EQ(paths[0].substr(data + 4, paths[0].find('"', data + 4) - data - 4), "M75 75L91 75 91 91");
}

}  // namespace
}  // namespace naldrix

// The walk of a design's sewn lines, which every picture of it draws (the
// thumbnailers', the overview's, the page's), and the bounds that place it.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "naldrix_drawing.h"
#include "pec/pes_embedded_image.h"
#include "tests/reference/plain_walk.h"
#include "tests/support/large_design.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

struct Kept final : SewnLineVisitor {
  std::vector<SewnStitch> kept;
  std::size_t calls = 0;
  void stitches(std::span<const SewnStitch> told) override {
    kept.insert(kept.end(), told.begin(), told.end());
    ++calls;
  }
};

using Bounds = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
Bounds box(const SewnLineBounds& bounds) { return {bounds.min_x, bounds.min_y, bounds.max_x, bounds.max_y}; }

// What sews and where the lines reach: the first stitch sews from (0, 0), a
// block's first from where the block before it ended, a jump or a trim
// not at all, and moves beyond the lines leave the bounds as they are.
TEST(SewnLines, TellWhatSewsAndBoundTheLines) {
  struct Case {
    std::string name;
    Bytes design;
    std::vector<bool> sews;
    Bounds bounds;
  };
  const std::vector<Case> cases = {
      {"from the origin", PecBuilder().stitch(30, 10).stitch(-50, 20).build(), {true, true}, {-20, 0, 30, 30}},
      {"moves beyond the lines",
       PecBuilder().jump(-100, -50).stitch(10, 0).stitch(0, 10).trim(300, 0).jump(0, 400).build(),
       {false, true, true, false, false},
       {-100, -50, -90, -40}},
      {"a block sews on from the one before",
       PecBuilder().colors({1, 5}).jump(100, 0).stitch(10, 0).color_change().stitch(0, -40).build(),
       {false, true, true},
       {100, -40, 110, 0}},
      {"long forms",
       PecBuilder().jump(-2000, 0).stitch(2000, 1500).stitch(-64, 63).build(),
       {false, true, true},
       {-2000, 0, 0, 1563}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kept kept;
    const auto bounds = walk_sewn_lines(ByteSpan(c.design), kept);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_FALSE(bounds->empty);
    EXPECT_EQ(box(*bounds), c.bounds);
    ASSERT_EQ(kept.kept.size(), c.sews.size());
    for (std::size_t i = 0; i < c.sews.size(); ++i) EXPECT_EQ(kept.kept[i].sews, c.sews[i]) << i;
    EXPECT_EQ(box(*sewn_line_bounds(ByteSpan(c.design))), c.bounds);
  }
  const Bytes moves_only = PecBuilder().jump(100, 100).trim(-30, 40).build();
  const auto none = sewn_line_bounds(ByteSpan(moves_only));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty);
  Bytes cut = PecBuilder().stitch(10, 10).stitch(10, 10).build();
  cut.resize(536 + 3);  // the stream cut in the second stitch
  Kept kept;
  EXPECT_FALSE(walk_sewn_lines(ByteSpan(cut), kept).has_value());
  EXPECT_EQ(kept.kept.size(), 1u);
}

// The walk meets every record that the plain walk meets, in order, a few
// hundred at a time, for designs of jumps, trims and many color blocks,
// upright and turned.
TEST(SewnLines, MeetTheRecordsOfThePlainWalk) {
  using testing::LargeDesignShape;
  for (const LargeDesignShape& shape : {LargeDesignShape{PesVersion::v1, false, 200'000, 16, 7},
                                        LargeDesignShape{PesVersion::v55, true, 50'000, 256, 8}}) {
    const testing::MemoryConversion conversion = testing::convert_pec_in_memory(testing::large_design(shape));
    ASSERT_EQ(conversion.refusal, Refusal::none);
    const auto image = pes_embedded_pec_image(PecBytes(ByteSpan(conversion.pes)));
    ASSERT_TRUE(image.has_value());
    std::vector<SewnStitch> plain;
    SewnLineBounds plain_bounds;
    std::int64_t x = 0, y = 0;
    walk_pec_records(PecBytes(*image), [&](const WalkedStitch& stitch) {
      const bool sews = (stitch.flags & design_flag::moves) == 0;
      if (sews) {
        plain_bounds.take(x, y);
        plain_bounds.take(stitch.x, stitch.y);
      }
      plain.push_back({stitch.x, stitch.y, static_cast<std::int32_t>(stitch.color_block), stitch.flags, sews});
      x = stitch.x;
      y = stitch.y;
    });
    Kept kept;
    const auto bounds = walk_sewn_lines(*image, kept);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(box(*bounds), box(plain_bounds));
    EXPECT_GT(kept.calls, plain.size() / 1000);
    ASSERT_EQ(kept.kept.size(), plain.size());
    ASSERT_GT(plain.size(), shape.stitches / 2);
    const auto fields = [](const SewnStitch& s) { return std::tuple(s.x, s.y, s.color_block, s.flags, s.sews); };
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(fields(kept.kept[i]), fields(plain[i])) << i;
  }
}

}  // namespace
}  // namespace naldrix

#include "machine_previews/thumbnail_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "tests/support/pec_builder.h"
#include "tests/support/test_memory.h"
#include "tests/reference/plain_thumbnail.h"
#include "tests/reference/plain_walk.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

using Pixel = std::pair<int, int>;  // picture row, pixel column

Thumbnail render(const Bytes& pec, int color_number) {
  Thumbnail picture;
  picture.fill(0xEE);
  render_thumbnail(picture.data(), kThumbnailFrameTemplate, *PecView::of(ByteSpan(pec)), color_number);
  return picture;
}

bool pixel(const Thumbnail& picture, int row, int column) {
  return (picture[static_cast<std::size_t>(row * 6 + column / 8)] >> (column % 8)) & 1;
}

// The pixels drawn beyond the frame.
std::set<Pixel> drawn(const Thumbnail& picture) {
  std::set<Pixel> pixels;
  for (int row = 0; row < 38; ++row) {
    for (int column = 0; column < 48; ++column) {
      if (pixel(picture, row, column) && !pixel(kThumbnailFrameTemplate, row, column)) {
        pixels.insert({row, column});
      }
    }
  }
  return pixels;
}

TEST(ThumbnailFrame, IsARectangleWithCutCorners) {
  const std::pair<int, std::set<int>> rows[] = {
      {0, {}}, {2, {2, 3, 44, 45}}, {3, {2, 45}}, {4, {1, 46}}, {20, {1, 46}},
      {33, {1, 46}}, {34, {2, 45}}, {35, {2, 3, 44, 45}}, {37, {}},
  };
  for (const auto& [row, pixels] : rows) {
    for (int column = 0; column < 48; ++column) {
      EXPECT_EQ(pixel(kThumbnailFrameTemplate, row, column), pixels.count(column) == 1) << row << ", " << column;
    }
  }
  for (int column = 0; column < 48; ++column) {
    const bool edge = column >= 4 && column <= 43;
    EXPECT_EQ(pixel(kThumbnailFrameTemplate, 1, column), edge);
    EXPECT_EQ(pixel(kThumbnailFrameTemplate, 36, column), edge);
  }
}

struct PlacementCase {
  std::uint16_t width;
  std::uint16_t height;
  Pixel origin;   // where a stitch ending at (0, 0) is drawn
  Pixel middle;   // one at (width / 2, height / 2), on the way
  Pixel corner;   // and one ending at (width, height)
};

TEST(ThumbnailRenderer, ScalesTheDesignIntoTheGrid) {
  const PlacementCase cases[] = {
      {1000, 500, {8, 3}, {18, 23}, {28, 44}},    // scale 24, offsets 0 and 5
      {1300, 1800, {3, 12}, {18, 23}, {34, 34}},  // scale 57, offsets 9 and 0
      {2600, 1600, {6, 3}, {18, 23}, {31, 44}},   // scale 62, offsets 0 and 3
  };
  for (const PlacementCase& c : cases) {
    const int half_x = c.width / 2;
    const int half_y = c.height / 2;
    const Bytes pec = PecBuilder()
                          .size(c.width, c.height)
                          .stitch(0, 0)
                          .stitch(half_x, half_y)
                          .stitch(c.width - half_x, c.height - half_y)
                          .build();
    EXPECT_EQ(drawn(render(pec, kWholeDesign)), (std::set<Pixel>{c.origin, c.middle, c.corner}))
        << c.width << " x " << c.height;
  }
}

TEST(ThumbnailRenderer, DrawsTheBareFrameWhenNothingIsChosen) {
  const Bytes cases[] = {
      PecBuilder().build(),                                       // only the end mark
      PecBuilder().size(0, 0).stitch(5, 5).stitch(-3, 9).build(),  // a design of no size
  };
  for (const Bytes& pec : cases) EXPECT_EQ(render(pec, kWholeDesign), kThumbnailFrameTemplate);
  EXPECT_EQ(render(PecBuilder().stitch(5, 5).build(), 3), kThumbnailFrameTemplate);  // no such block
}

TEST(ThumbnailRenderer, DrawsACellOnlyWhenItHoldsMoreThanACountOverThe1344Cells) {
  // All stitches end in the cell of (0, 0) but one, which ends at (500, 0).
  for (const int stitches : {1343, 1344}) {
    PecBuilder builder;
    builder.size(1000, 500);
    for (int i = 0; i < stitches - 1; ++i) builder.stitch(0, 0);
    builder.stitch(500, 0);
    const std::set<Pixel> pixels = drawn(render(builder.build(), kWholeDesign));
    EXPECT_EQ(pixels.count({8, 3}), 1u) << stitches;
    EXPECT_EQ(pixels.count({8, 3 + 500 / 24}), stitches == 1343 ? 1u : 0u) << stitches;
  }
}

TEST(ThumbnailRenderer, CountsOnlyTheChosenColorBlockButMovesThroughAll) {
  const Bytes pec = PecBuilder().size(1000, 500).colors({1, 2}).stitch(240, 0).color_change().stitch(240, 0).build();
  EXPECT_EQ(drawn(render(pec, 0)), (std::set<Pixel>{{8, 13}}));
  EXPECT_EQ(drawn(render(pec, 1)), (std::set<Pixel>{{8, 23}}));
  EXPECT_EQ(drawn(render(pec, kWholeDesign)), (std::set<Pixel>{{8, 13}, {8, 23}}));
}

TEST(ThumbnailRenderer, ReadsTheStreamAsTheQuarterTurnDoes) {
  // 0xFE without 0xB0 is a stitch of x 254 in the same block.
  const Bytes lone_fe = PecBuilder().size(1000, 500).raw({0xFE, 0x00}).build();
  EXPECT_EQ(drawn(render(lone_fe, 0)), (std::set<Pixel>{{8, 3 + 254 / 24}}));
  // 0x00 0xFF ends the stream: the 0x00 is not a coordinate.
  const Bytes two_byte_end = PecBuilder().size(1000, 500).stitch(48, 0).end_mark({0x00, 0xFF}).build();
  EXPECT_EQ(drawn(render(two_byte_end, kWholeDesign)), (std::set<Pixel>{{8, 5}}));
}

TEST(ThumbnailRenderer, CountsPointsOutsideTheGridInTheNearestCell) {
  const Bytes pec = PecBuilder().size(1000, 500).stitch(-2000, -2000).stitch(2047, 2047).stitch(2047, 2047).build();
  // (-2000, -2000) clamps to column 0, row 0; (47, 47) lies inside; (2094, 2094)
  // clamps to column 47, row 31.
  EXPECT_EQ(drawn(render(pec, kWholeDesign)), (std::set<Pixel>{{3, 0}, {9, 4}, {34, 47}}));
}

TEST(ThumbnailRenderer, NeverClearsAPixelOfTheFrame) {
  PecBuilder builder;
  builder.size(1000, 1000);
  for (int i = 0; i < 40; ++i) builder.stitch(25, 25);
  const Thumbnail picture = render(builder.build(), kWholeDesign);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    EXPECT_EQ(picture[i] & kThumbnailFrameTemplate[i], kThumbnailFrameTemplate[i]) << i;
  }
  for (const std::size_t row : {0u, 1u, 2u, 35u, 36u, 37u}) {
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(picture[row * 6 + k], kThumbnailFrameTemplate[row * 6 + k]);
  }
}

// Random designs, with color changes, lone 0xFE bytes and wide moves, drawn
// in one pass and picture by picture.
TEST(ThumbnailRenderer, OnePassDrawsWhatEachPictureDrawnAloneShows) {
  std::mt19937 random(1234);
  for (int design = 0; design < 200; ++design) {
    const int blocks = 1 + static_cast<int>(random() % 40);
    std::vector<std::uint8_t> colors(static_cast<std::size_t>(blocks));
    PecBuilder builder;
    builder.size(static_cast<std::uint16_t>(random() % 3001), static_cast<std::uint16_t>(random() % 2001));
    const int stitches = static_cast<int>(random() % 5000);
    for (int i = 0; i < stitches; ++i) {
      const unsigned kind = random() % 100;
      if (kind < 2 && blocks > 1) {
        builder.color_change();
      } else if (kind < 3) {
        builder.raw({0xFE, static_cast<std::uint8_t>(random() % 0x40)});
      } else if (kind < 8) {
        builder.jump(static_cast<int>(random() % 4095) - 2048, static_cast<int>(random() % 4095) - 2048);
      } else {
        builder.stitch(static_cast<int>(random() % 120) - 60, static_cast<int>(random() % 120) - 60);
      }
    }
    const Bytes pec = builder.colors(colors).build();
    const auto view = PecView::of(ByteSpan(pec));
    // Ask for more per-block pictures than there are blocks at times.
    const std::size_t pictures = static_cast<std::size_t>(blocks) + random() % 3;
    std::vector<std::uint8_t> all((pictures + 1) * kThumbnailBytes);
    ThumbnailPass pass;
    ASSERT_EQ(render_thumbnails(all.data(), kThumbnailFrameTemplate, *view, pictures, testing::heap(), pass),
              Refusal::none);
    const auto found = find_stream_end(PecBytes(ByteSpan(pec)));
    ASSERT_TRUE(found);
    EXPECT_EQ(pass.stream_end.offset, found->offset);
    EXPECT_EQ(pass.stream_end.length, found->length);
    EXPECT_EQ(pass.stitches, count_pec_stitches(PecBytes(ByteSpan(pec))));
    for (std::size_t p = 0; p <= pictures; ++p) {
      const Thumbnail alone = render(pec, p == 0 ? kWholeDesign : static_cast<int>(p - 1));
      ASSERT_TRUE(std::equal(alone.begin(), alone.end(), all.begin() + static_cast<long>(p * kThumbnailBytes)))
          << "design " << design << " picture " << p;
    }
  }
}

}  // namespace
}  // namespace naldrix

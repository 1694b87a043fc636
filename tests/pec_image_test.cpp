/*
 * Checks the lowest layer of PEC reading: the bounds-checked byte reader, the magic test on top of
 * it and the view that turns fixed offsets of a file into typed fields. A builder makes a file, a
 * few bytes are patched where the exact encoding matters, and the view is asked for the fields.
 * Reads that would leave the input come back empty or, for a record's window, filled up with
 * zeros.
 */
#include "pec/pec_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/support/pec_builder.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

// The first eight bytes decide; what follows them is not looked at, and seven matching bytes are
// too few.
TEST(PecMagic, IgnoresLetterCaseOnly) {
  const std::pair<std::string, bool> cases[] = {
      {"#PEC0001", true}, {"#pec0001", true}, {"#PeC0001xyz", true},
      {"#PEC0002", false}, {"#PEC000", false}, {"PEC0001#", false}, {"", false},
  };
  for (const auto& [text, accepted] : cases) {
    const Bytes bytes(text.begin(), text.end());
    EXPECT_EQ(has_pec_magic(PecBytes(ByteSpan(bytes))), accepted) << text;
  }
}

TEST(PecView, RefusesFilesShorterThanTheHeaderAndOneByte) {
  const Bytes file = PecBuilder().build();
  EXPECT_FALSE(PecView::of(ByteSpan(file).first(kMinimumPecSize - 1)).has_value());
  EXPECT_TRUE(PecView::of(ByteSpan(file).first(kMinimumPecSize)).has_value());
}

TEST(PecView, ReadsTheFixedFields) {
  // The values run down from 255, so a lookup that gave back its own argument would fail.
  std::vector<std::uint8_t> colors(256);
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = static_cast<std::uint8_t>(255 - i);
  // 0x8000 has the top bit set and must read as 32768, not as a negative width.
  Bytes file = PecBuilder().size(0x8000, 0x0102).colors(colors).stitch(1, 1).build();
  file[522] = 0x01;
  file[523] = 0x02;
  file[524] = 0x03;
  file[525] = 0x7F;  // not part of the 24-bit offset
  const auto view = PecView::of(ByteSpan(file));
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->width_01mm(), 32768);
  EXPECT_EQ(view->height_01mm(), 0x0102);
  EXPECT_EQ(view->color_block_count(), 256u);
  EXPECT_EQ(view->color_index(0), 255);
  EXPECT_EQ(view->color_index(255), 0);
  EXPECT_FALSE(view->color_index(256).has_value());
  EXPECT_EQ(view->thumbnail_start(), 520u + 0x030201u);
  // The count refuses this index, although the header still has a byte at that place.
  const auto one_color = PecView::of(ByteSpan(PecBuilder().build()));
  ASSERT_TRUE(one_color.has_value());
  EXPECT_FALSE(one_color->color_index(1).has_value());
}

// Every read of the input says where; what would leave the bytes is not
// read, and a record's window holds only what lies inside.
TEST(PecBytes, ReadsNothingBeyondTheEnd) {
  const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
  const PecBytes reader{ByteSpan(bytes)};
  EXPECT_EQ(reader.u16(3), 0x0504);
  EXPECT_FALSE(reader.u16(4).has_value());
  EXPECT_EQ(reader.u24(2), 0x050403u);
  EXPECT_FALSE(reader.u24(3).has_value());
  EXPECT_FALSE(reader.u8(5).has_value());
  EXPECT_FALSE(reader.u8(SIZE_MAX).has_value());
  EXPECT_FALSE(reader.span(4, 2).has_value());
  // Adding first would wrap: SIZE_MAX + 2 is 1, which looks like an end inside the five bytes.
  EXPECT_FALSE(reader.span(SIZE_MAX, 2).has_value());
  EXPECT_EQ(reader.span(5, 0)->size(), 0u);
  EXPECT_TRUE(reader.from(7).empty());
  const std::pair<std::size_t, Bytes> windows[] = {
      {0, {0x01, 0x02, 0x03, 0x04}}, {2, {0x03, 0x04, 0x05, 0x00}}, {4, {0x05, 0x00, 0x00, 0x00}}, {5, {0, 0, 0, 0}},
      {SIZE_MAX, {0, 0, 0, 0}},
  };
  for (const auto& [pos, expected] : windows) {
    const RecordWindow window = reader.window(pos);
    EXPECT_EQ(Bytes({window.byte(0), window.byte(1), window.byte(2), window.byte(3)}), expected) << pos;
    // Only available() tells a real 0x00 from the filling. The comparison with 5 comes first
    // because 5 - pos would wrap for SIZE_MAX.
    EXPECT_EQ(window.available(), pos >= 5 ? 0 : std::min<std::size_t>(4, 5 - pos)) << pos;
  }
}

}  // namespace
}  // namespace naldrix

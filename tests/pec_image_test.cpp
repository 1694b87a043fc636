#include "pec/pec_image.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/pec_builder.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

TEST(PecMagic, IgnoresLetterCaseOnly) {
  const std::pair<std::string, bool> cases[] = {
      {"#PEC0001", true}, {"#pec0001", true}, {"#PeC0001xyz", true},
      {"#PEC0002", false}, {"#PEC000", false}, {"PEC0001#", false}, {"", false},
  };
  for (const auto& [text, accepted] : cases) {
    const Bytes bytes(text.begin(), text.end());
    EXPECT_EQ(has_pec_magic(ByteSpan(bytes)), accepted) << text;
  }
}

TEST(PecView, RefusesFilesShorterThanTheHeaderAndOneByte) {
  const Bytes file = PecBuilder().build();
  EXPECT_FALSE(PecView::of(ByteSpan(file).first(kMinimumPecSize - 1)).has_value());
  EXPECT_TRUE(PecView::of(ByteSpan(file).first(kMinimumPecSize)).has_value());
}

TEST(PecView, ReadsTheFixedFields) {
  std::vector<std::uint8_t> colors(256);
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = static_cast<std::uint8_t>(255 - i);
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
  EXPECT_EQ(view->thumbnail_start(), 520u + 0x030201u);
}

}  // namespace
}  // namespace naldrix

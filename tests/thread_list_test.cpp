#include "pes/thread_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pes/thread_palette.h"
#include "tests/support/pec_builder.h"
#include "tests/support/test_memory.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

DistinctColors distinct(const std::vector<std::uint8_t>& color_list) {
  const Bytes pec = PecBuilder().colors(color_list).build();
  return collect_distinct_colors(*PecView::of(ByteSpan(pec)));
}

Bytes thread_list_bytes(const DistinctColors& colors) {
  OutputBuffer buffer(testing::heap(), 0);
  write_thread_list(colors, buffer);
  return Bytes(buffer.bytes().begin(), buffer.bytes().end());
}

TEST(ThreadPalette, HoldsTheChartRecordAndSixtySevenThreads) {
  EXPECT_EQ(thread_palette.size(), 68u);
  EXPECT_EQ(thread_palette[0].code, 0u);
  EXPECT_STREQ(thread_palette[0].type_text, "Brother");
  EXPECT_STREQ(thread_palette[0].name, "");
  for (std::size_t slot = 1; slot < thread_palette.size(); ++slot) {
    EXPECT_STREQ(thread_palette[slot].type_text, "EMBROIDERY") << slot;
    EXPECT_STREQ(thread_palette[slot].third_text, "A") << slot;
    EXPECT_LT(thread_palette[slot].code, 1000u) << slot;
  }
  EXPECT_STREQ(thread_palette[21].name, "Black");
  EXPECT_EQ(thread_palette[21].code, 900u);
  EXPECT_STREQ(thread_palette[65].name, "Applique");
  EXPECT_EQ(thread_palette[67].blue, 253);
}

struct DistinctCase {
  std::vector<std::uint8_t> color_list;
  std::vector<std::uint8_t> distinct;
};

TEST(DistinctColors, ListsEachIndexOnceInTheOrderOfFirstUse) {
  const DistinctCase cases[] = {
      {{5, 3, 5, 7}, {5, 3, 7}},
      {{9}, {9}},
      {{2, 9}, {2, 9}},
      {{9, 7, 9}, {9, 7}},
      {{255, 1, 255, 0}, {255, 1, 0}},  // 255 is an index like any other
      {{65, 70}, {65, 70}},
  };
  for (const DistinctCase& c : cases) {
    const DistinctColors colors = distinct(c.color_list);
    EXPECT_EQ(std::vector<std::uint8_t>(colors.indices.begin(), colors.indices.begin() + static_cast<long>(colors.count)),
              c.distinct);
  }
}

TEST(DistinctColors, HoldsAllTwoHundredFiftySixIndices) {
  std::vector<std::uint8_t> all(256);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(255 - i);
  const DistinctColors colors = distinct(all);
  EXPECT_EQ(colors.count, 256u);
  EXPECT_EQ(palette_slot_of(colors, 255), 0);
  EXPECT_EQ(palette_slot_of(colors, 0), 255);
}

TEST(PaletteSlot, IsThePositionInTheListOrZero) {
  const DistinctColors colors = distinct({5, 3, 5, 7, 255});
  EXPECT_EQ(palette_slot_of(colors, 5), 0);
  EXPECT_EQ(palette_slot_of(colors, 3), 1);
  EXPECT_EQ(palette_slot_of(colors, 7), 2);
  EXPECT_EQ(palette_slot_of(colors, 255), 3);
  EXPECT_EQ(palette_slot_of(colors, 8), 0);  // not in the list: as for slot 0
}

TEST(ThreadList, WritesTheCountAndOneRecordPerColor) {
  const Bytes index1 = {0x01, 0x00, 0x03, '0', '0', '7', 0x0E, 0x1F, 0x7C, 0x00, 0x0A, 0x00, 0x00, 0x00,
                        0x01, '1', 0x0A, 'E', 'M', 'B', 'R', 'O', 'I', 'D', 'E', 'R', 'Y', 0x00};
  EXPECT_EQ(thread_list_bytes(distinct({1})), index1);
  EXPECT_EQ(index1.size() - 2, 26u);

  const Bytes index0 = thread_list_bytes(distinct({0}));
  EXPECT_EQ(Bytes(index0.begin() + 2, index0.begin() + 10), (Bytes{0x03, '0', '0', '0', 32, 0, 0, 0}));
  EXPECT_EQ(Bytes(index0.begin() + 14, index0.begin() + 16), (Bytes{0x01, '0'}));
}

TEST(ThreadList, GivesIndicesAboveSixtyFourTheRecordOfSixtyFour) {
  const Bytes list = thread_list_bytes(distinct({65, 70, 255}));
  ASSERT_EQ(list.size(), 2u + 3 * 27);
  EXPECT_EQ(list[0], 3);
  const Bytes first(list.begin() + 2, list.begin() + 29);
  EXPECT_EQ(Bytes(list.begin() + 29, list.begin() + 56), first);
  EXPECT_EQ(Bytes(list.begin() + 56, list.end()), first);
  // Code 000, color 255 200 200 of "Applique", index text "64".
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 16),
            (Bytes{0x03, '0', '0', '0', 255, 200, 200, 0, 0x0A, 0, 0, 0, 0x02, '6', '4', 0x0A}));
}

TEST(ThreadList, WritesTwoDigitIndexTexts) {
  const Bytes list = thread_list_bytes(distinct({10, 64}));
  ASSERT_EQ(list.size(), 2u + 2 * 27);
  EXPECT_EQ(Bytes(list.begin() + 2, list.begin() + 6), (Bytes{0x03, '5', '0', '2'}));  // Mint Green
  EXPECT_EQ(Bytes(list.begin() + 14, list.begin() + 17), (Bytes{0x02, '1', '0'}));
}

}  // namespace
}  // namespace naldrix

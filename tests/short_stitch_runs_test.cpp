#include "pec/short_stitch_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pec/pec_stitch.h"

namespace naldrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A run of short forms in which -64 (0x40), 63 and -1 come often, of every
// length from none to a few vector widths.
Bytes random_run(std::mt19937& random) {
  Bytes pairs(2 * (random() % 41));
  const std::uint8_t favourites[] = {0x40, 0x3F, 0x7F, 0x00, 0x41};
  for (std::uint8_t& b : pairs) {
    b = random() % 4 == 0 ? favourites[random() % 5] : static_cast<std::uint8_t>(random() % 0x80);
  }
  return pairs;
}

// The run counted at once is the run counted one stitch at a time, cut
// anywhere by a long form, an odd last byte, the end of the bytes or the
// limit asked for.
TEST(ShortStitchRuns, AreCountedAsOneByOneCountsThem) {
  std::mt19937 random(7);
  for (int design = 0; design < 3000; ++design) {
    Bytes bytes(random() % 40);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random() % 16 == 0 ? 0x80 | random() : random() % 0x80);
    const std::size_t most = random() % 4 == 0 ? SIZE_MAX : random() % 12;
    std::size_t expected = 0;
    while (expected < most && 2 * expected + 1 < bytes.size() &&
           ((bytes[2 * expected] | bytes[2 * expected + 1]) & 0x80) == 0) {
      ++expected;
    }
    EXPECT_EQ(count_short_pec_stitches_one_by_one(ByteSpan(bytes), most), expected) << ::testing::PrintToString(bytes);
    EXPECT_EQ(count_short_pec_stitches(ByteSpan(bytes), most), expected)
        << ::testing::PrintToString(bytes) << " at most " << most;
  }
}

TEST(ShortStitchRuns, PointsWrapAsSixteenBitValues) {
  const Bytes pairs = {0x01, 0x7F, 0x40, 0x3F};  // (1, -1) then (-64, 63)
  std::uint8_t out[8] = {};
  const PackedPoint last = write_short_run_points(ByteSpan(pairs), 0x00007FFF, out);
  EXPECT_EQ(Bytes(out, out + 8), (Bytes{0x00, 0x80, 0xFF, 0xFF, 0xC0, 0x7F, 0x3E, 0x00}));
  EXPECT_EQ(last, 0x003E7FC0u);
}

TEST(ShortStitchRuns, PointsTakenTogetherAreThoseTakenOneByOne) {
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    const Bytes pairs = random_run(random);
    const std::size_t count = pairs.size() / 2;
    const auto from = static_cast<PackedPoint>(random());
    Bytes together(4 * count + 1, 0xEE);
    Bytes one_by_one(4 * count + 1, 0xEE);
    const PackedPoint last = write_short_run_points(ByteSpan(pairs), from, together.data());
    EXPECT_EQ(last, write_short_run_points_one_by_one(ByteSpan(pairs), from, one_by_one.data()));
    EXPECT_EQ(together, one_by_one) << ::testing::PrintToString(pairs);  // the byte after them too
  }
}

// The records a run of turns writes, decoded, against the turned moves.
template <int Turns>
void check_turned_runs() {
  std::mt19937 random(13 + Turns);
  for (int round = 0; round < 2000; ++round) {
    const Bytes pairs = random_run(random);
    const std::size_t count = pairs.size() / 2;
    Bytes together(4 * count + 1, 0xEE);
    Bytes one_by_one(4 * count + 1, 0xEE);
    EarlierTurnLengths earlier{5, 7};
    EarlierTurnLengths earlier_one_by_one{5, 7};
    const std::uint8_t* end = turn_short_run<Turns>(ByteSpan(pairs), together.data(), earlier);
    const std::uint8_t* end_one_by_one =
        turn_short_run_one_by_one<Turns>(ByteSpan(pairs), one_by_one.data(), earlier_one_by_one);
    const auto written = static_cast<std::size_t>(end - together.data());
    ASSERT_EQ(written, static_cast<std::size_t>(end_one_by_one - one_by_one.data()));
    EXPECT_EQ(together, one_by_one) << ::testing::PrintToString(pairs);
    EXPECT_EQ(earlier.first, earlier_one_by_one.first);
    EXPECT_EQ(earlier.second, earlier_one_by_one.second);

    const ByteSpan records(together.data(), written);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const int x = short_form_value(pairs[2 * i]);
      const int y = short_form_value(pairs[2 * i + 1]);
      const int expected_x = Turns == 1 ? -y : Turns == 2 ? -x : y;
      const int expected_y = Turns == 1 ? x : Turns == 2 ? -y : -x;
      const auto stitch = decode_pec_stitch(PecBytes(records).window(pos));
      ASSERT_TRUE(stitch.has_value());
      EXPECT_EQ(stitch->x, expected_x);
      EXPECT_EQ(stitch->y, expected_y);
      EXPECT_EQ(stitch->flags(), expected_x == 64 ? 0x80 : 0);  // 64 takes the long form, no flag
      pos += stitch->length;
    }
    EXPECT_EQ(pos, written);
  }
}

TEST(ShortStitchRuns, TurnedRunsAreTheTurnedMovesTakenOneByOne) {
  check_turned_runs<1>();
  check_turned_runs<2>();
  check_turned_runs<3>();
}

}  // namespace
}  // namespace naldrix

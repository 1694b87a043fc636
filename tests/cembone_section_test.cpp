/*
 * Writes the CEmbOne section into an empty buffer and reads it back at fixed offsets, with numbers
 * stored low byte first. A table of versions, turns and sizes checks the box and the translation
 * derived from it, and a second test compares the fixed bytes at both ends. Together they pin the
 * layout, so a field that moves or changes size fails here.
 */
#include "pes/cembone_section.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tests/support/pec_builder.h"
#include "tests/support/pes_reader.h"
#include "tests/support/test_memory.h"

namespace naldrix {
namespace {

using testing::Bytes;

struct CEmbOneCase {
  PesVersion version;
  bool turned;
  std::uint16_t width;
  std::uint16_t height;
  std::array<std::int16_t, 4> box;
  float tx;
  float ty;
};

TEST(CEmbOneSection, PlacesTheBoxAroundTheCentreAndTranslatesTheStitches) {
  // Each box is centred on (1000, 1000), with half the size rounded down: a width of 1001 gives
  // 500 to 1501. The translation is normally x1 and y2 of the box. A turned v1 or v4 design takes
  // y1 and x2 instead, so 1800 x 1300 gives 350 and 1900, while a turned v55 design keeps x1 and
  // y2.
  const CEmbOneCase cases[] = {
      {PesVersion::v1, false, 1000, 600, {500, 700, 1500, 1300}, 500.0f, 1300.0f},
      {PesVersion::v1, false, 1001, 600, {500, 700, 1501, 1300}, 500.0f, 1300.0f},
      {PesVersion::v1, true, 1800, 1300, {100, 350, 1900, 1650}, 350.0f, 1900.0f},
      {PesVersion::v4, true, 2000, 1200, {0, 400, 2000, 1600}, 400.0f, 2000.0f},
      {PesVersion::v4, false, 1600, 2600, {200, -300, 1800, 2300}, 200.0f, 2300.0f},
      {PesVersion::v55, true, 2000, 3000, {0, -500, 2000, 2500}, 0.0f, 2500.0f},
      {PesVersion::v55, false, 3000, 2000, {-500, 0, 2500, 2000}, -500.0f, 2000.0f},
  };
  for (const CEmbOneCase& c : cases) {
    OutputBuffer buffer(testing::heap(), 0);
    const std::size_t position = write_cembone_section(c.version, c.turned, c.width, c.height, buffer);
    const Bytes section(buffer.bytes().begin(), buffer.bytes().end());
    ASSERT_EQ(section.size(), kCEmbOneSectionLength);
    EXPECT_EQ(position, 67u);

    const auto i16_at = [&](std::size_t at) { return static_cast<std::int16_t>(section[at] | (section[at + 1] << 8)); };
    const auto f32_at = [&](std::size_t at) {
      // The top byte is widened first, because shifting it by 24 as an int could reach the sign
      // bit.
      const std::uint32_t bits = section[at] | (section[at + 1] << 8) | (section[at + 2] << 16) |
                                 (std::uint32_t{section[at + 3]} << 24);
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    };
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(i16_at(9 + 2 * i), c.box[i]) << c.width << " x " << c.height;
      // The same box is stored twice in a row, 8 bytes apart.
      EXPECT_EQ(i16_at(17 + 2 * i), c.box[i]) << c.width << " x " << c.height;
    }
    EXPECT_EQ(f32_at(25), 1.0f);
    EXPECT_EQ(f32_at(29), 0.0f);
    EXPECT_EQ(f32_at(33), 0.0f);
    EXPECT_EQ(f32_at(37), 1.0f);
    EXPECT_EQ(f32_at(41), c.tx) << c.width << " x " << c.height;
    EXPECT_EQ(f32_at(45), c.ty) << c.width << " x " << c.height;
    // Width and height are stored as passed in, not swapped for a turned design.
    EXPECT_EQ(Bytes(section.begin() + 49, section.begin() + 59),
              (Bytes{1, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(c.width), static_cast<std::uint8_t>(c.width >> 8),
                     static_cast<std::uint8_t>(c.height), static_cast<std::uint8_t>(c.height >> 8)}));
  }
}

TEST(CEmbOneSection, EndsWithTheClosingRecordAndTheCSewSegName) {
  OutputBuffer buffer(testing::heap(), 0);
  write_cembone_section(PesVersion::v55, true, 2000, 3000, buffer);
  const Bytes section(buffer.bytes().begin(), buffer.bytes().end());
  EXPECT_EQ(Bytes(section.begin(), section.begin() + 9), (Bytes{7, 0, 'C', 'E', 'm', 'b', 'O', 'n', 'e'}));
  EXPECT_EQ(Bytes(section.begin() + 11, section.begin() + 13), (Bytes{0x0C, 0xFE}));  // y1 = -500
  EXPECT_EQ(Bytes(section.begin() + 59, section.end()),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 7, 0, 'C', 'S', 'e', 'w', 'S', 'e', 'g'}));
}

}  // namespace
}  // namespace naldrix

/*
 * Checks a byte buffer that appends fields at its end, patches earlier ones in place and hands its
 * bytes over as one owned block. It grows through the Memory it is given. Running out is
 * remembered, so ok() can be read once after a whole row of appends.
 */
#include "pes/output_buffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_memory.h"

namespace naldrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes contents(const OutputBuffer& buffer) { return Bytes(buffer.bytes().begin(), buffer.bytes().end()); }

TEST(OutputBuffer, AppendsLittleEndianFieldsInOrder) {
  OutputBuffer buffer(testing::heap(), 4);
  append_u8(buffer, 0x01);
  append_u16(buffer, 0x0302);
  append_i16(buffer, -2);
  append_u32(buffer, 0x07060504);
  append_f32(buffer, 1.0f);
  append_short_string(buffer, "ab");
  append_text(buffer, "xyz");
  // -2 is 0xFFFE, so FE FF; 1.0f is 0x3F800000, so 00 00 80 3F. The short string has its length 2
  // in front, the text has none.
  EXPECT_EQ(contents(buffer), (Bytes{0x01, 0x02, 0x03, 0xFE, 0xFF, 0x04, 0x05, 0x06, 0x07, 0x00, 0x00, 0x80,
                                     0x3F, 0x02, 'a', 'b', 'x', 'y', 'z'}));
  EXPECT_TRUE(buffer.ok());
}

TEST(OutputBuffer, PatchesAFieldAndReturnsToTheEnd) {
  OutputBuffer buffer(testing::heap(), 0);
  append_u32(buffer, 0);
  append_u16(buffer, 0xAAAA);
  // Overwrites bytes 1 and 2, inside the first field; the next append still lands at offset 6.
  patch_u16(buffer, 1, 0x1234);
  append_u8(buffer, 0x55);
  EXPECT_EQ(contents(buffer), (Bytes{0x00, 0x34, 0x12, 0x00, 0xAA, 0xAA, 0x55}));
  EXPECT_EQ(buffer.offset(), 7u);
}

TEST(OutputBuffer, GrowsBeyondItsInitialRoomAndGivesItsBytesInABlockOfTheirLength) {
  OutputBuffer buffer(testing::heap(), 3);
  Bytes expected;
  for (unsigned i = 0; i < 100000; ++i) {
    append_u8(buffer, static_cast<std::uint8_t>(i * 7));
    expected.push_back(static_cast<std::uint8_t>(i * 7));
  }
  EXPECT_TRUE(buffer.ok());
  EXPECT_EQ(contents(buffer), expected);
  const OwnedBytes bytes = buffer.take_bytes();
  EXPECT_EQ(Bytes(bytes.bytes().begin(), bytes.bytes().end()), expected);
}

TEST(OutputBuffer, RemembersThatMemoryRanOutAndGivesNoBytes) {
  testing::LimitedMemory memory(5000);
  OutputBuffer buffer(memory, 16);
  for (unsigned i = 0; i < 10000; ++i) append_u8(buffer, 1);
  EXPECT_FALSE(buffer.ok());
  // No bytes at all, rather than the part that did fit.
  EXPECT_TRUE(buffer.take_bytes().empty());
}

}  // namespace
}  // namespace naldrix

#include "pes/output_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/file_image_sink.h"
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

// Room for more bytes than a size counts, with those already written, is
// never given: the buffer fails as where memory ran out.
TEST(OutputBuffer, GivesNoRoomBeyondWhatASizeCounts) {
  for (const std::size_t count : {SIZE_MAX, SIZE_MAX - 2, SIZE_MAX / 2 + 1}) {
    testing::LimitedMemory memory(1 << 20);
    OutputBuffer buffer(memory, 16);
    append_text(buffer, "abc");
    EXPECT_EQ(buffer.claim(count), nullptr) << count;
    EXPECT_FALSE(buffer.ok()) << count;
    EXPECT_FALSE(buffer.refused_by_sink()) << count;
  }
}

// A head as the conversion writes one: a field patched last at its start,
// then blocks whose count is patched when each has ended, some of them
// longer than the buffer's room.
void write_blocks(OutputBuffer& buffer) {
  append_u32(buffer, 0);  // patched last
  append_text(buffer, "head");
  buffer.hold_start();
  std::uint32_t total = 0;
  for (unsigned block = 0; block < 40; ++block) {
    buffer.settle();
    const std::size_t count_field = buffer.offset();
    append_u16(buffer, 0);
    const unsigned count = block % 7 == 3 ? 3000 : 20 + block * 13;
    for (unsigned i = 0; i < count; ++i) append_u8(buffer, static_cast<std::uint8_t>(block * 31 + i));
    patch_u16(buffer, count_field, static_cast<std::uint16_t>(count));
    total += count;
  }
  patch_u32(buffer, 0, total);
  append_text(buffer, "end");
}

// Passed on to a sink as it is made, the head is the one made whole in
// memory, each byte put once, while the buffer keeps to little more than
// its room and its longest block.
TEST(OutputBufferPassingOn, GivesTheSinkTheBytesThatItWouldHoldWhole) {
  OutputBuffer whole(testing::heap(), 0);
  write_blocks(whole);
  ASSERT_TRUE(whole.ok());

  testing::LimitedMemory memory(16 * 1024);
  testing::FileImageSink sink;
  OutputBuffer passing(memory, 4096, sink);
  write_blocks(passing);
  ASSERT_TRUE(passing.ok());
  EXPECT_GE(sink.puts(), 3u);  // pieces went while the head was made
  ASSERT_TRUE(passing.put_rest());
  EXPECT_EQ(passing.length(), whole.length());
  EXPECT_EQ(sink.image(), contents(whole));
  EXPECT_TRUE(sink.each_byte_put_once());
}

TEST(OutputBufferPassingOn, FailsWhereTheSinkRefusesOrAFieldPassedOnIsPatched) {
  for (const std::size_t refused : {1u, 2u, 5u}) {
    testing::FileImageSink sink(refused);
    OutputBuffer buffer(testing::heap(), 4096, sink);
    write_blocks(buffer);
    const bool rest = buffer.put_rest();
    EXPECT_FALSE(buffer.ok() && rest) << refused;
    EXPECT_TRUE(buffer.refused_by_sink()) << refused;
  }
  testing::FileImageSink sink;
  OutputBuffer buffer(testing::heap(), 16, sink);
  append_u16(buffer, 0);
  buffer.hold_start();
  append_u32(buffer, 0);  // not held: gone once settled and the room is full
  buffer.settle();
  append_text(buffer, "more than sixteen bytes");
  patch_u32(buffer, 2, 7);
  EXPECT_FALSE(buffer.ok());
  EXPECT_FALSE(buffer.refused_by_sink());
  EXPECT_FALSE(buffer.put_rest());
}

}  // namespace
}  // namespace naldrix

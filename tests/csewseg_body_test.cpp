#include "pes/csewseg_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/pec_builder.h"
#include "tests/support/pes_reader.h"
#include "tests/support/test_memory.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;
using testing::PesPoint;

struct Body {
  Refusal result = Refusal::none;
  Bytes bytes;  // the body alone
  std::uint16_t block_count = 0;
  std::size_t color_table_count = 0;
  PecStreamEnd stream_end{0, 0};
};

// Runs the CSewSeg walk behind a 2-byte block count placeholder.
Body body_of(const Bytes& pec, PesVersion version = PesVersion::v1) {
  const auto image = PecView::of(ByteSpan(pec));
  EXPECT_TRUE(image.has_value());
  const DistinctColors colors = collect_distinct_colors(*image);
  OutputBuffer buffer(testing::heap(), 0);
  append_u16(buffer, 0xEEEE);
  Body body;
  CSewSegWalk walk;
  const PecBytes stream_bytes(ByteSpan(pec).first(std::min(image->thumbnail_start(), pec.size())));
  body.result = write_csewseg_body(*image, stream_bytes, version, colors, 0, buffer, walk);
  body.color_table_count = walk.color_table_count;
  body.stream_end = walk.stream_end;
  const Bytes all(buffer.bytes().begin(), buffer.bytes().end());
  body.block_count = static_cast<std::uint16_t>(all[0] | (all[1] << 8));
  body.bytes.assign(all.begin() + 2, all.end());
  return body;
}

struct Block {
  std::uint16_t type;
  std::uint16_t color;
  std::vector<PesPoint> points;
};

// The blocks, separators and the color table, as the body must hold them.
Bytes expected_body(const std::vector<Block>& blocks, const std::vector<testing::PesColorEntry>& table,
                    PesVersion version) {
  Bytes out;
  const auto u16 = [&](unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto u32 = [&](unsigned v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) u16(0x8003);
    u16(blocks[i].type);
    u16(blocks[i].color);
    u16(static_cast<unsigned>(blocks[i].points.size()));
    for (const PesPoint& p : blocks[i].points) {
      u16(static_cast<std::uint16_t>(p.x));
      u16(static_cast<std::uint16_t>(p.y));
    }
  }
  u16(static_cast<unsigned>(table.size()));
  for (const auto& entry : table) {
    u16(entry.block_index);
    u16(entry.color);
  }
  u32(0);
  if (version != PesVersion::v1) u32(0);
  if (version == PesVersion::v55) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      u32(0);
      u32(static_cast<unsigned>(i));
    }
  }
  return out;
}

constexpr std::uint16_t kJump = kJumpBlockType;
constexpr std::uint16_t kStitch = kStitchBlockType;

// A jump by (10, 20), then three stitches: one jump block, one stitch block,
// the color table and the closing field, each byte as a reader takes it.
TEST(CSewSegBody, WritesAJumpAndThreeStitchesAsTwoBlocksInAbsoluteCoordinates) {
  const Bytes pec = PecBuilder().size(1000, 300).colors({5}).raw({0x90, 0x0A, 0x90, 0x14, 0x01, 0x02, 0x03, 0x04, 0x7F, 0x7E}).build();
  const Body body = body_of(pec);
  ASSERT_EQ(body.result, Refusal::none);
  EXPECT_EQ(body.bytes, (Bytes{0x01, 0x00, 0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0xD4, 0xFE, 0x0A, 0x00, 0xE8, 0xFE,
                               0x03, 0x80, 0x00, 0x00, 0x05, 0x00, 0x04, 0x00, 0x0A, 0x00, 0xE8, 0xFE, 0x0B, 0x00,
                               0xEA, 0xFE, 0x0E, 0x00, 0xEE, 0xFE, 0x0D, 0x00, 0xEC, 0xFE, 0x01, 0x00, 0x00, 0x00,
                               0x05, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(body.block_count, 2);
  EXPECT_EQ(body.color_table_count, 1u);
}

struct WalkCase {
  const char* what;
  std::vector<std::uint8_t> colors;
  Bytes stream;  // without the end mark 0xFF
  PesVersion version;
  std::vector<Block> blocks;
  std::vector<testing::PesColorEntry> table;
};

std::vector<PesPoint> run(int x0, int y0, int dx, int dy, int count) {
  std::vector<PesPoint> points;
  for (int i = 0; i < count; ++i) {
    points.push_back({static_cast<std::int16_t>(x0 + i * dx), static_cast<std::int16_t>(y0 + i * dy)});
  }
  return points;
}

Bytes repeated(const Bytes& record, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), record.begin(), record.end());
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(CSewSegBody, GroupsTheStitchesIntoJumpAndStitchBlocks) {
  const Bytes start = {0x90, 0x0A, 0x90, 0x14};  // jump (10, 20) from (0, -300)
  const WalkCase cases[] = {
      {"1500 stitches split at 1000 points",
       {5},
       concat({start, repeated({0x01, 0x00}, 1500)}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, run(10, -280, 1, 0, 1000)},
        {kStitch, 5, run(1009, -280, 1, 0, 502)}},
       {{0, 5}}},
      {"two color blocks, version 4",
       {5, 9},
       concat({start, {0x01, 0x01, 0x01, 0x01, 0xFE, 0xB0, 0x02, 0x90, 0x1E, 0x90, 0x00, 0x02, 0x02}}),
       PesVersion::v4,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, {{10, -280}, {11, -279}, {12, -278}}},
        {kJump, 9, {{12, -278}, {42, -278}}},
        {kStitch, 9, {{42, -278}, {44, -276}}}},
       {{0, 5}, {2, 9}}},
      {"a jump record inside a stitch block",
       {5},
       concat({start, {0x01, 0x01, 0x01, 0x01, 0x90, 0x28, 0x90, 0x28, 0x03, 0x03}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, {{10, -280}, {11, -279}, {12, -278}}},
        {kJump, 5, {{12, -278}, {52, -238}}},
        {kStitch, 5, {{52, -238}, {55, -235}}}},
       {{0, 5}}},
      {"a trim record of (0, 0) is dropped",
       {5},
       concat({start, {0x01, 0x01, 0xA0, 0x00, 0xA0, 0x00, 0x03, 0x03, 0x04, 0x04}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, {{10, -280}, {11, -279}}},
        {kJump, 5, {{11, -279}, {14, -276}}},
        {kStitch, 5, {{14, -276}, {18, -272}}}},
       {{0, 5}}},
      {"both flags are an ordinary stitch; after a jump's first record they extend it",
       {5},
       concat({start, {0xB0, 0x05, 0xB0, 0x05, 0x01, 0x01, 0xB0, 0x02, 0xB0, 0x02}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}, {15, -275}}},
        {kStitch, 5, {{15, -275}, {16, -274}, {18, -272}}}},
       {{0, 5}}},
      {"flags 0x80 and a 0x40 nibble are ordinary stitches",
       {5},
       concat({start, {0x80, 0x03, 0x80, 0x04, 0xC0, 0x01, 0x01}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}}, {kStitch, 5, {{10, -280}, {13, -276}, {14, -275}}}},
       {{0, 5}}},
      {"a split followed at once by a jump record repeats the first point",
       {5},
       concat({start, repeated({0x01, 0x00}, 999), {0x90, 0x05, 0x90, 0x05, 0x01, 0x00}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, run(10, -280, 1, 0, 1000)},
        {kStitch, 5, {{1009, -280}, {1009, -280}}},
        {kJump, 5, {{1009, -280}, {1014, -275}}},
        {kStitch, 5, {{1014, -275}, {1015, -275}}}},
       {{0, 5}}},
      {"version 55 numbers the colors by the thread list",
       {9, 7, 9},
       concat({start, {0x01, 0x00, 0xFE, 0xB0, 0x02, 0x90, 0x01, 0x90, 0x01, 0x01, 0x00, 0xFE, 0xB0, 0x01,
                       0x90, 0x01, 0x90, 0x01, 0x01, 0x00}}),
       PesVersion::v55,
       {{kJump, 0, {{0, -300}, {10, -280}}},
        {kStitch, 0, {{10, -280}, {11, -280}}},
        {kJump, 1, {{11, -280}, {12, -279}}},
        {kStitch, 1, {{12, -279}, {13, -279}}},
        {kJump, 0, {{13, -279}, {14, -278}}},
        {kStitch, 0, {{14, -278}, {15, -278}}}},
       {{0, 0}, {2, 1}, {4, 0}}},
      {"a jump block directly followed by a color change",
       {5, 9},
       concat({start, {0xFE, 0xB0, 0x02, 0x90, 0x01, 0x90, 0x01, 0x01, 0x00}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, {{10, -280}}},
        {kJump, 9, {{10, -280}, {11, -279}}},
        {kStitch, 9, {{11, -279}, {12, -279}}}},
       {{0, 5}, {2, 9}}},
      {"a (0, 0) trim before a color change keeps the color change",
       {5, 9},
       concat({start, {0x01, 0x00, 0xA0, 0x00, 0xA0, 0x00, 0xFE, 0xB0, 0x02, 0x90, 0x01, 0x90, 0x01, 0x01, 0x00}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, {{10, -280}, {11, -280}}},
        {kJump, 5, {{11, -280}, {11, -280}}},
        {kStitch, 5, {{11, -280}}},
        {kJump, 9, {{11, -280}, {12, -279}}},
        {kStitch, 9, {{12, -279}, {13, -279}}}},
       {{0, 5}, {4, 9}}},
      {"two color changes in a row",
       {5, 7, 9},
       concat({start, {0x01, 0x00, 0xFE, 0xB0, 0x02, 0xFE, 0xB0, 0x01, 0x01, 0x00}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, {{10, -280}, {11, -280}}},
        {kJump, 7, {{11, -280}, {11, -280}}},
        {kStitch, 7, {{11, -280}}},
        {kJump, 9, {{11, -280}, {12, -280}}},
        {kStitch, 9, {{12, -280}}}},
       {{0, 5}, {2, 7}, {4, 9}}},
      {"a color change directly before the end mark",
       {5, 9},
       concat({start, {0x01, 0x00, 0xFE, 0xB0, 0x02}}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}},
        {kStitch, 5, {{10, -280}, {11, -280}}},
        {kJump, 9, {{11, -280}, {11, -280}}},
        {kStitch, 9, {{11, -280}}}},
       {{0, 5}, {2, 9}}},
      {"a stream that is only the end mark", {5}, {}, PesVersion::v1,
       {{kJump, 5, {{0, -300}, {0, -300}}}, {kStitch, 5, {{0, -300}}}}, {{0, 5}}},
      {"positions wrap in 16 bits",
       {5},
       concat({start, repeated({0x87, 0xFF, 0x00}, 17)}),
       PesVersion::v1,
       {{kJump, 5, {{0, -300}, {10, -280}}}, {kStitch, 5, run(10, -280, 2047, 0, 18)}},
       {{0, 5}}},
  };
  for (const WalkCase& c : cases) {
    const Bytes pec = PecBuilder().size(1000, 300).colors(c.colors).raw(c.stream).build();
    const Body body = body_of(pec, c.version);
    ASSERT_EQ(body.result, Refusal::none) << c.what;
    EXPECT_EQ(body.bytes, expected_body(c.blocks, c.table, c.version)) << c.what;
    EXPECT_EQ(body.block_count, c.blocks.size()) << c.what;
    EXPECT_EQ(body.color_table_count, c.table.size()) << c.what;
  }
}

TEST(CSewSegBody, StopsAtTheTwoByteEndMark) {
  const Bytes pec = PecBuilder().size(1000, 300).raw({0x90, 0x0A, 0x90, 0x14, 0x01, 0x02}).end_mark({0x00, 0xFF}).build();
  const Body body = body_of(pec);
  ASSERT_EQ(body.result, Refusal::none);
  EXPECT_EQ(body.bytes, expected_body({{kJump, 5, {{0, -300}, {10, -280}}}, {kStitch, 5, {{10, -280}, {11, -278}}}},
                                      {{0, 5}}, PesVersion::v1));
  // Nor does a jump block take it as its first record.
  const Body bare = body_of(PecBuilder().size(1000, 300).end_mark({0x00, 0xFF}).build());
  ASSERT_EQ(bare.result, Refusal::none);
  EXPECT_EQ(bare.block_count, 2);
}

TEST(CSewSegBody, WritesEveryColorTableEntryBeyondSixtyFour) {
  std::vector<std::uint8_t> colors(256);
  PecBuilder builder;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    colors[i] = static_cast<std::uint8_t>(i % 65);
    if (i > 0) builder.color_change();
    builder.jump(1, 1).stitch(1, 0);
  }
  const Body body = body_of(builder.size(1000, 300).colors(colors).build(), PesVersion::v4);
  ASSERT_EQ(body.result, Refusal::none);
  EXPECT_EQ(body.color_table_count, 256u);
  EXPECT_EQ(body.block_count, 512);
  // The table: 256 entries of (2 i, color), then 8 zero bytes.
  const std::size_t table = body.bytes.size() - 8 - 4 * 256 - 2;
  EXPECT_EQ(body.bytes[table] | (body.bytes[table + 1] << 8), 256);
  const std::size_t last = table + 2 + 4 * 255;
  EXPECT_EQ(body.bytes[last] | (body.bytes[last + 1] << 8), 510);
  EXPECT_EQ(body.bytes[last + 2], 255 % 65);
}

// The walk reports the end mark at which it stopped: the CSewSeg walk skips
// the two bytes after a lone 0xFE, so it may stop beyond the end mark that
// the other readers meet.
TEST(CSewSegBody, ReportsTheEndMarkWhereItStopped) {
  const Bytes start = {0x90, 0x0A, 0x90, 0x14, 0x01, 0x00};
  struct Case {
    const char* what;
    Bytes stream;
    Bytes end_mark;
    std::size_t offset;
    std::size_t length;
  };
  const Case cases[] = {
      {"0xFF", start, {0xFF}, kStitchStreamStart + 6, 1},
      {"0x00 0xFF", start, {0x00, 0xFF}, kStitchStreamStart + 6, 2},
      {"after a lone 0xFE that skips an 0xFF", concat({start, {0xFE, 0x01, 0xFF, 0x02, 0x00}}), {0xFF},
       kStitchStreamStart + 11, 1},
  };
  for (const Case& c : cases) {
    const Body body = body_of(PecBuilder().size(1000, 300).colors({5, 6}).raw(c.stream).end_mark(c.end_mark).build());
    ASSERT_EQ(body.result, Refusal::none) << c.what;
    EXPECT_EQ(body.stream_end.offset, c.offset) << c.what;
    EXPECT_EQ(body.stream_end.length, c.length) << c.what;
  }
}

struct RefusedCase {
  const char* what;
  std::vector<std::uint8_t> colors;
  Bytes stream;
  Bytes end_mark;
  Refusal refusal;
};

TEST(CSewSegBody, RefusesStreamsItCannotWriteTruthfully) {
  const Bytes start = {0x90, 0x0A, 0x90, 0x14};
  const RefusedCase cases[] = {
      {"more color changes than announced", {5}, concat({start, {0x01, 0x00, 0xFE, 0xB0, 0x02, 0x01, 0x00}}), {0xFF},
       Refusal::more_color_changes_than_announced},
      {"no end mark", {5}, concat({start, {0x01, 0x00}}), {}, Refusal::no_end_mark},
      {"a record cut by the end of the file", {5}, concat({start, {0x01, 0x85}}), {}, Refusal::no_end_mark},
      {"a color change cut by the end of the file", {5, 6}, concat({start, {0x01, 0x00, 0xFE}}), {},
       Refusal::no_end_mark},
      {"a jump block longer than its count field",
       {5},
       concat({start, {0x01, 0x00, 0x90, 0x01}, repeated({0x90, 0x01}, 2 * 65535)}),
       {0xFF},
       Refusal::count_too_large},
  };
  for (const RefusedCase& c : cases) {
    const Bytes pec = PecBuilder().size(1000, 300).colors(c.colors).raw(c.stream).end_mark(c.end_mark).thumbnail_count(0).build();
    EXPECT_EQ(body_of(pec).result, c.refusal) << c.what;
  }
}

TEST(CSewSegBody, RefusesMoreBlocksThanTheBlockCountHolds) {
  PecBuilder builder;
  builder.size(1000, 300).jump(1, 1);
  for (int i = 0; i < 33000; ++i) builder.stitch(1, 0).jump(1, 0);  // two blocks each
  EXPECT_EQ(body_of(builder.build()).result, Refusal::count_too_large);
}

}  // namespace
}  // namespace naldrix

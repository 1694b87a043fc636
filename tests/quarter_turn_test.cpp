#include "pec/quarter_turn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

#include "pec/turned_image_writer.h"
#include "tests/support/pec_builder.h"
#include "tests/support/pes_reader.h"
#include "tests/support/test_memory.h"
#include "tests/reference/plain_quarter_turn.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;
using testing::PecPosition;

Bytes turn(const Bytes& pec) {
  TurnedImage turned;
  EXPECT_EQ(rotate_quarter_turn(*PecView::of(ByteSpan(pec)), testing::heap(), turned), Refusal::none);
  return Bytes(turned.bytes.bytes().begin(), turned.bytes.bytes().end());
}

std::uint32_t thumbnail_offset(const Bytes& pec) { return pec[522] | (pec[523] << 8) | (pec[524] << 16); }
unsigned u16_at(const Bytes& pec, std::size_t at) { return pec[at] | (pec[at + 1] << 8); }

// The turned stream: the bytes from offset 536 up to the thumbnails.
Bytes turned_stream(const Bytes& turned) {
  return Bytes(turned.begin() + 536, turned.begin() + 520 + thumbnail_offset(turned));
}

struct TurnCase {
  const char* what;
  std::uint16_t height;
  Bytes stream;    // without the end mark
  Bytes expected;  // the turned stream with its end mark
};

TEST(QuarterTurn, TurnsEachStitchAndRewritesItsRecord) {
  const TurnCase cases[] = {
      {"the first stitch moves by the height",
       200,
       {0x05, 0x03, 0x02, 0x01, 0x7F, 0x41, 0x3F, 0x40},
       {0x90, 0xC5, 0x90, 0x05, 0x7F, 0x02, 0x3F, 0x7F, 0x80, 0x40, 0x3F, 0xFF}},
      {"a leading color change leaves nothing",
       200,
       {0xFE, 0xB0, 0x07, 0x05, 0x03, 0x02, 0x01, 0xFE, 0xB0, 0x09, 0x01, 0x01},
       {0x90, 0xC5, 0x90, 0x05, 0x7F, 0x02, 0xFE, 0xB0, 0x02, 0x9F, 0xFF, 0x90, 0x01, 0xFF}},
      {"color changes in a row leave one record, numbered 2, 1, 2, ...",
       200,
       {0x05, 0x03, 0xFE, 0xB0, 0x01, 0x01, 0x01, 0xFE, 0xB0, 0x02, 0xFE, 0xB0, 0x01, 0x7F, 0x7F},
       {0x90, 0xC5, 0x90, 0x05, 0xFE, 0xB0, 0x02, 0x9F, 0xFF, 0x90, 0x01, 0xFE, 0xB0, 0x01, 0x90, 0x01, 0x9F,
        0xFF, 0xFF}},
      {"a color change before the end mark is dropped",
       200,
       {0x05, 0x03, 0x02, 0x01, 0xFE, 0xB0, 0x02},
       {0x90, 0xC5, 0x90, 0x05, 0x7F, 0x02, 0xFF}},
      {"flagged and long stitches inside a block get the trim flag",
       200,
       {0x05, 0x03, 0x91, 0x00, 0x05, 0x05, 0xC0, 0x01, 0x80, 0x81, 0x01},
       {0x90, 0xC5, 0x90, 0x05, 0xAF, 0xFB, 0xA1, 0x00, 0xAF, 0xFF, 0xA0, 0x05, 0xAF, 0xFF, 0xA0, 0x81, 0xFF}},
      {"a move of 128 is not marked, one of -129 is",
       200,
       {0x05, 0x03, 0x80, 0x80, 0x00, 0x00, 0x8F, 0x7F},
       {0x90, 0xC5, 0x90, 0x05, 0x00, 0x80, 0x80, 0xA0, 0x81, 0xA0, 0x00, 0xFF}},
      {"-64 in the short form turns into 64 in the long form",
       200,
       {0x05, 0x03, 0x00, 0x40},
       {0x90, 0xC5, 0x90, 0x05, 0x80, 0x40, 0x00, 0xFF}},
      {"a first stitch beyond the height",
       10,
       {0x05, 0x14},
       {0x9F, 0xF6, 0x90, 0x05, 0xFF}},
      {"a lone 0xFE is a marked stitch of x 254",
       200,
       {0x05, 0x03, 0xFE, 0x01},
       {0x90, 0xC5, 0x90, 0x05, 0xAF, 0xFF, 0xA0, 0xFE, 0xFF}},
  };
  for (const TurnCase& c : cases) {
    const Bytes pec = PecBuilder().size(300, c.height).raw(c.stream).build();
    EXPECT_EQ(turned_stream(turn(pec)), c.expected) << c.what;
  }
}

TEST(QuarterTurn, ExchangesTheSizeAndMovesTheThumbnailsBehindTheNewStream) {
  const Bytes pec = PecBuilder().size(300, 200).raw({0x05, 0x03, 0x02, 0x01, 0x7F, 0x41, 0x3F, 0x40}).build();
  const Bytes turned = turn(pec);
  EXPECT_EQ(u16_at(turned, 528), 200u);
  EXPECT_EQ(u16_at(turned, 530), 300u);
  EXPECT_EQ(turned.size(), pec.size() + 3);
  EXPECT_EQ(thumbnail_offset(turned), thumbnail_offset(pec) + 3);
  // Everything but the fields it rewrites is carried over.
  EXPECT_EQ(Bytes(turned.begin(), turned.begin() + 522), Bytes(pec.begin(), pec.begin() + 522));
  EXPECT_EQ(Bytes(turned.begin() + 525, turned.begin() + 528), Bytes(pec.begin() + 525, pec.begin() + 528));
  EXPECT_EQ(Bytes(turned.begin() + 532, turned.begin() + 536), Bytes(pec.begin() + 532, pec.begin() + 536));
  const std::size_t end_mark = 536 + 8;
  EXPECT_EQ(Bytes(turned.begin() + end_mark + 3, turned.end()), Bytes(pec.begin() + end_mark, pec.end()));
}

TEST(QuarterTurn, AStreamOfOnlyTheEndMarkChangesOnlyTheFields) {
  Bytes pec = PecBuilder().size(300, 200).build();
  const Bytes turned = turn(pec);
  EXPECT_EQ(thumbnail_offset(turned), 17u);
  pec[522] = 17;
  pec[523] = 0;
  pec[524] = 0;
  std::swap(pec[528], pec[530]);
  std::swap(pec[529], pec[531]);
  EXPECT_EQ(turned, pec);
}

TEST(QuarterTurn, KeepsBothBytesOfATwoByteEndMarkBeforeTheThumbnails) {
  const Bytes pec = PecBuilder().size(300, 200).raw({0x05, 0x03, 0x02, 0x01}).end_mark({0x00, 0xFF}).build();
  const Bytes turned = turn(pec);
  EXPECT_EQ(turned_stream(turned), (Bytes{0x90, 0xC5, 0x90, 0x05, 0x7F, 0x02, 0x00, 0xFF}));
  EXPECT_EQ(Bytes(turned.begin() + 520 + thumbnail_offset(turned), turned.end()),
            Bytes(pec.begin() + 520 + thumbnail_offset(pec), pec.end()));
}

TEST(QuarterTurn, LeavesTheInputAsItWas) {
  const Bytes pec = PecBuilder().size(300, 200).stitch(5, 3).color_change().stitch(7, -9).build();
  const Bytes copy = pec;
  turn(pec);
  EXPECT_EQ(pec, copy);
}

// The offset field is 24 bits wide; a stream end that leaves a size
// (as a long turned stream's may, summed in a width of 32 bits) fits none.
TEST(QuarterTurn, PointsTheThumbnailsBehindTheEndMarkWhereTheOffsetFitsItsField) {
  struct Case {
    CheckedSize stream_end;
    std::size_t end_mark_length;
    std::optional<std::uint32_t> offset;
  };
  constexpr std::size_t kLast = 520 + 0xFFFFFF;  // the last thumbnail start the field gives
  const Case cases[] = {
      {536, 1, 16 + 1},
      {536, 2, 16 + 2},
      {kLast - 1, 1, 0xFFFFFF},
      {kLast - 2, 2, 0xFFFFFF},
      {kLast - 1, 2, std::nullopt},
      {kLast, 1, std::nullopt},
      {SIZE_MAX, 1, std::nullopt},
      {CheckedSize(SIZE_MAX) + 1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thumbnail_offset_after(c.stream_end, c.end_mark_length), c.offset)
        << c.stream_end.value().value_or(0) << " + " << c.end_mark_length;
  }
}

// Room that no size counts is never claimed for the turned image: the turn
// then fails as where memory ran out.
TEST(QuarterTurn, ClaimsNoRoomBeyondWhatASizeCounts) {
  const Bytes pec = PecBuilder().size(300, 200).stitch(1, 1).build();
  const auto image = PecView::of(ByteSpan(pec));
  for (const std::size_t count : {SIZE_MAX, SIZE_MAX - 535, SIZE_MAX / 2 + 1}) {
    testing::LimitedMemory memory(1 << 20);
    TurnedImageWriter writer(*image, 1, memory);
    EXPECT_EQ(writer.claim(count), nullptr) << count;
    OwnedBytes turned;
    EXPECT_EQ(writer.finish(*image, PecStreamEnd{538, 1}, turned), Refusal::out_of_memory) << count;
  }
}

TEST(QuarterTurn, RefusesAStreamThatRunsOffTheImage) {
  const Bytes pec = PecBuilder().size(300, 200).raw({0x05, 0x03, 0x85}).end_mark({}).thumbnail_count(0).build();
  TurnedImage turned;
  EXPECT_EQ(rotate_quarter_turn(*PecView::of(ByteSpan(pec)), testing::heap(), turned), Refusal::no_end_mark);
}

// Absolute positions of a random design before and after one and three turns.
TEST(QuarterTurn, TurnsEveryAbsolutePosition) {
  std::mt19937 random(99);
  for (int design = 0; design < 50; ++design) {
    const std::uint16_t w = static_cast<std::uint16_t>(random() % 3001);
    const std::uint16_t h = static_cast<std::uint16_t>(random() % 3001);
    PecBuilder builder;
    builder.size(w, h).colors({1, 2, 3, 4, 5});
    for (int i = 0; i < 300; ++i) {
      const unsigned kind = random() % 50;
      if (kind == 0) {
        builder.color_change();
      } else if (kind < 4) {
        builder.trim(static_cast<int>(random() % 4096) - 2048, static_cast<int>(random() % 4096) - 2048);
      } else {
        builder.stitch(static_cast<int>(random() % 200) - 100, static_cast<int>(random() % 200) - 100);
      }
    }
    const Bytes pec = builder.build();
    const std::vector<PecPosition> before = testing::pec_positions(pec);
    const Bytes once = turn(pec);
    const Bytes thrice = turn(turn(once));

    // One turn: (x, y) -> (H - y, x); three: (y, W - x).
    std::vector<std::pair<int, int>> once_expected;
    std::vector<std::pair<int, int>> thrice_expected;
    for (const PecPosition& p : before) {
      once_expected.push_back({h - p.y, p.x});
      thrice_expected.push_back({p.y, w - p.x});
    }
    EXPECT_EQ(testing::first_missing_in_order(once_expected, testing::pec_positions(once)), -1) << design;
    EXPECT_EQ(testing::first_missing_in_order(thrice_expected, testing::pec_positions(thrice)), -1) << design;
  }
}

TEST(QuarterTurn, SplitsAMoveBeyondOneRecordIntoRecordsOfTheSameKind) {
  // A tall design whose first move is small: its new x is 3000 - 10.
  const Bytes tall = PecBuilder().size(1900, 3000).stitch(5, 10).stitch(1, 1).build();
  EXPECT_EQ(turned_stream(turn(tall)),
            (Bytes{0x97, 0xFF, 0x90, 0x05, 0x93, 0xAF, 0x90, 0x00, 0x7F, 0x01, 0xFF}));
  // An old y of -2048 turns into 2048 in the middle of a block.
  const Bytes deep = PecBuilder().size(300, 200).stitch(1, 1).trim(3, -2048).build();
  EXPECT_EQ(turned_stream(turn(deep)),
            (Bytes{0x90, 0xC7, 0x90, 0x01, 0xA7, 0xFF, 0xA0, 0x03, 0xA0, 0x01, 0xA0, 0x00, 0xFF}));
}

}  // namespace
}  // namespace naldrix

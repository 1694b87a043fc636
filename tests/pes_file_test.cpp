// Whole PES files from the in-memory converter: the embedded PEC section,
// its offset, the thumbnails and the trailer, for every version upright and
// turned.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pec/quarter_turn.h"
#include "naldrix.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/test_memory.h"
#include "tests/support/pec_builder.h"
#include "tests/support/pes_reader.h"
#include "machine_previews/thumbnail_renderer.h"
#include "tests/reference/plain_quarter_turn.h"
#include "tests/reference/plain_thumbnail.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

testing::MemoryConversion convert(const Bytes& pec) { return testing::convert_pec_in_memory(pec); }

Bytes picture(const Bytes& pec, int color_number) {
  Thumbnail t;
  render_thumbnail(t.data(), kThumbnailFrameTemplate, *PecView::of(ByteSpan(pec)), color_number);
  return Bytes(t.begin(), t.end());
}

Bytes turned(const Bytes& pec, int turns) {
  Bytes image = pec;
  for (int i = 0; i < turns; ++i) {
    TurnedImage next;
    EXPECT_EQ(rotate_quarter_turn(*PecView::of(ByteSpan(image)), testing::heap(), next), Refusal::none);
    image.assign(next.bytes.bytes().begin(), next.bytes.bytes().end());
  }
  return image;
}

std::size_t thumbnail_start(const Bytes& pec) { return 520 + (pec[522] | (pec[523] << 8) | (pec[524] << 16)); }

PecBuilder three_colors(std::uint16_t w, std::uint16_t h) {
  PecBuilder builder;
  builder.size(w, h).colors({5, 9, 5});
  builder.jump(100, 100).stitch(30, 0).stitch(0, 30).stitch(-30, 0).trim(400, 200).stitch(20, 20);
  builder.color_change(2).jump(-50, 300).stitch(10, 10).stitch(10, -10);
  builder.color_change(1).jump(200, -100).stitch(5, 5);
  return builder;
}

TEST(PesFile, CarriesTheUprightPecSectionThumbnailsAndTrailer) {
  const Bytes pec = three_colors(1000, 800).build();
  const testing::MemoryConversion out = convert(pec);
  ASSERT_EQ(out.refusal, Refusal::none);
  const testing::PesFile pes = testing::read_pes(out.pes);
  EXPECT_EQ(pes.version, 1);
  EXPECT_EQ(pes.pec_section, Bytes(pec.begin() + 8, pec.begin() + static_cast<long>(thumbnail_start(pec))));
  EXPECT_EQ(Bytes(out.pes.begin() + pes.pec_offset, out.pes.begin() + pes.pec_offset + 8),
            Bytes(pec.begin() + 8, pec.begin() + 16));
  EXPECT_EQ(pes.block_count_offset, 89u);
  ASSERT_EQ(pes.thumbnails.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pes.thumbnails[static_cast<std::size_t>(i)], picture(pec, i - 1)) << i;
  Bytes trailer(128, ' ');
  trailer[0] = 2;
  trailer[1] = 5;
  trailer[2] = 9;
  EXPECT_EQ(pes.trailer, trailer);
}

TEST(PesFile, TrailerHoldsTheColorCountAndAllButTheLastIndex) {
  Bytes one(128, ' ');
  one[0] = 0;
  EXPECT_EQ(testing::read_pes(convert(PecBuilder().colors({7}).stitch(1, 1).build()).pes).trailer, one);

  std::vector<std::uint8_t> colors(201);
  PecBuilder many;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    colors[i] = static_cast<std::uint8_t>(i % 60);
    if (i > 0) many.color_change();
    many.stitch(1, 1);
  }
  const Bytes pec = many.colors(colors).build();
  const testing::PesFile pes = testing::read_pes(convert(pec).pes);
  EXPECT_EQ(pes.trailer, Bytes(pec.begin() + 56, pec.begin() + 184));
  EXPECT_EQ(pes.thumbnails.size(), 202u);
}

struct OrientationCase {
  std::uint16_t width;
  std::uint16_t height;
  int version;
  int turns;
};

TEST(PesFile, TurnsTheEmbeddedSectionOnlyWhenTheDesignFitsItsHoopTurned) {
  const OrientationCase cases[] = {
      {1000, 1500, 1, 0}, {1800, 1300, 1, 1}, {1600, 2600, 4, 0},
      {2600, 1600, 4, 1}, {3000, 2000, 55, 0}, {2000, 3000, 55, 3},
  };
  for (const OrientationCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Bytes pec = three_colors(c.width, c.height).build();
    const testing::MemoryConversion out = convert(pec);
    ASSERT_EQ(out.refusal, Refusal::none);
    EXPECT_EQ(out.facts.turned, c.turns != 0);
    const testing::PesFile pes = testing::read_pes(out.pes);
    EXPECT_EQ(pes.version, c.version);
    // CEmbOne and CSewSeg describe the design as it is.
    EXPECT_EQ(pes.width, c.width);
    EXPECT_EQ(pes.height, c.height);
    EXPECT_EQ(pes.blocks.front().points.front(), (testing::PesPoint{0, static_cast<std::int16_t>(-c.height)}));

    const Bytes sewn = turned(pec, c.turns);
    EXPECT_EQ(pes.pec_section, Bytes(sewn.begin() + 8, sewn.begin() + static_cast<long>(thumbnail_start(sewn))));
    const Bytes embedded = testing::embedded_pec_image(pes);
    std::vector<std::pair<int, int>> expected;
    for (const auto& p : testing::pec_positions(pec)) {
      if (c.turns == 0) expected.push_back({p.x, p.y});
      if (c.turns == 1) expected.push_back({c.height - p.y, p.x});
      if (c.turns == 3) expected.push_back({p.y, c.width - p.x});
    }
    EXPECT_EQ(testing::first_missing_in_order(expected, testing::pec_positions(embedded)), -1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pes.thumbnails[static_cast<std::size_t>(i)], picture(sewn, i - 1)) << i;
  }
}

TEST(PesFile, DrawsABareFrameForAColorBlockTheTurnDropped) {
  // The color change right before the end mark opens a color block in
  // CSewSeg but leaves no record in the turned stream.
  const Bytes pec = PecBuilder().size(1800, 1300).colors({5, 9}).stitch(10, 10).stitch(5, 5).color_change().build();
  const testing::PesFile pes = testing::read_pes(convert(pec).pes);
  ASSERT_EQ(pes.thumbnails.size(), 3u);
  EXPECT_EQ(pes.thumbnails[2], Bytes(kThumbnailFrameTemplate.begin(), kThumbnailFrameTemplate.end()));
}

struct ThumbnailStartCase {
  const char* what;
  Bytes end_mark;
  long offset_delta;  // thumbnail offset field relative to the byte after the end mark
  Refusal refusal;
};

TEST(PesFile, RefusesThumbnailsThatDoNotFollowTheStream) {
  const ThumbnailStartCase cases[] = {
      {"right after the end mark", {0xFF}, 0, Refusal::none},
      {"some bytes after the end mark", {0xFF}, 5, Refusal::none},
      {"at the end of the file", {0xFF}, 228 * 2, Refusal::none},
      {"on the end mark", {0xFF}, -1, Refusal::thumbnails_inside_stream},
      {"inside the stream", {0xFF}, -3, Refusal::thumbnails_inside_stream},
      {"on the 0xFF of 00 FF", {0x00, 0xFF}, -1, Refusal::thumbnails_inside_stream},
      {"after 00 FF", {0x00, 0xFF}, 0, Refusal::none},
      {"past the end of the file", {0xFF}, 228 * 2 + 1, Refusal::thumbnails_past_end},
  };
  for (const ThumbnailStartCase& c : cases) {
    const PecBuilder base = PecBuilder().stitch(3, 3).stitch(4, 4).end_mark(c.end_mark).thumbnail_count(2);
    const std::size_t after_end = 536 + base.stream().size() + c.end_mark.size();
    PecBuilder builder = base;
    builder.thumbnail_offset(static_cast<std::uint32_t>(static_cast<long>(after_end) - 520 + c.offset_delta));
    for (const std::uint16_t width : {1000, 1800}) {  // upright and turned
      const testing::MemoryConversion out = convert(builder.size(width, 1000).build());
      EXPECT_EQ(out.refusal, c.refusal) << c.what << ", width " << width;
      if (out.refusal == Refusal::none) {
        EXPECT_NO_THROW(testing::read_pes(out.pes)) << c.what;
      }
    }
  }
}

// A whole PES file on disk is told from one cut short (a power cut's
// leftover), by its header's offsets and its length. Only a cut that falls
// exactly between two thumbnails, or before the trailer, leaves the shape
// of a whole file of another program, which has no trailer.
TEST(PesFile, IsWholeOnlyAsWrittenOrCutBetweenTwoThumbnails) {
  const Bytes designs[] = {
      PecBuilder().size(300, 200).colors({5, 9}).stitch(1, 2).color_change().stitch(3, 4).build(),  // version 1
      PecBuilder().size(1500, 2500).colors({2}).stitch(7, 7).build(),                               // version 4
      PecBuilder().size(2500, 1500).colors({1, 2, 3}).stitch(5, 5).color_change().build(),          // 55, turned
  };
  for (const Bytes& design : designs) {
    const Bytes pes = convert(design).pes;
    ASSERT_FALSE(pes.empty());
    EXPECT_TRUE(is_whole_pes_file(ByteSpan(pes)));
    const std::size_t thumbnails_end = pes.size() - PesFile::kTrailerLength;
    for (std::size_t length = 0; length < pes.size(); ++length) {
      const bool between_thumbnails =
          length <= thumbnails_end && (thumbnails_end - length) % kThumbnailBytes == 0 &&
          length >= thumbnails_end - testing::read_pes(pes).thumbnails.size() * kThumbnailBytes + kThumbnailBytes;
      EXPECT_EQ(is_whole_pes_file(ByteSpan(pes).first(length)), between_thumbnails) << length << " of " << pes.size();
    }
    Bytes other_trailer = pes;
    other_trailer.back() ^= 1;
    EXPECT_FALSE(is_whole_pes_file(ByteSpan(other_trailer)));
    Bytes other_magic = pes;
    other_magic[7] = 'x';
    EXPECT_FALSE(is_whole_pes_file(ByteSpan(other_magic)));
  }
}

// The most thumbnails a file holds: the whole design's and one for each of
// 256 color blocks. Such a file is whole with the trailer and without it,
// as another program writes it; with one thumbnail more it is not.
TEST(PesFile, IsWholeWithTheThumbnailsOfTheMostColorBlocks) {
  std::vector<std::uint8_t> colors;
  PecBuilder builder;
  for (std::size_t block = 0; block < 256; ++block) {
    colors.push_back(static_cast<std::uint8_t>(1 + block % 64));
    if (block > 0) builder.color_change();
    builder.stitch(1, 1);
  }
  const Bytes pes = convert(builder.size(300, 200).colors(colors).build()).pes;
  ASSERT_FALSE(pes.empty());
  ASSERT_EQ(testing::read_pes(pes).thumbnails.size(), 257u);
  const Bytes trailer(pes.end() - PesFile::kTrailerLength, pes.end());
  const Bytes without_trailer(pes.begin(), pes.end() - PesFile::kTrailerLength);
  Bytes one_more = without_trailer;
  one_more.insert(one_more.end(), kThumbnailBytes, 0x00);
  Bytes one_more_and_trailer = one_more;
  one_more_and_trailer.insert(one_more_and_trailer.end(), trailer.begin(), trailer.end());
  EXPECT_TRUE(is_whole_pes_file(ByteSpan(pes)));
  EXPECT_TRUE(is_whole_pes_file(ByteSpan(without_trailer)));
  EXPECT_FALSE(is_whole_pes_file(ByteSpan(one_more)));
  EXPECT_FALSE(is_whole_pes_file(ByteSpan(one_more_and_trailer)));
}

}  // namespace
}  // namespace naldrix

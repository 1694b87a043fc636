// The large generated designs that the benchmarks time, and the bytes that
// the converter writes for them: the fast paths over many stitches must
// write what the plain ones wrote.

#include <gtest/gtest.h>
#include <optional>

#include <string>
#include <tuple>
#include <vector>

#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pec/quarter_turn.h"
#include "naldrix.h"
#include "naldrix_drawing.h"
#include "tests/support/large_design.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/test_memory.h"
#include "machine_previews/thumbnail_renderer.h"
#include "tests/reference/plain_quarter_turn.h"
#include "tests/reference/plain_thumbnail.h"
#include "pec/stitch_walk.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::LargeDesignShape;

// The stitch records of the stream as (x, y, first byte), color changes as
// nothing: what two designs that differ only in their color blocks share.
struct Record {
  int x;
  int y;
  std::uint8_t first_byte;
  bool operator==(const Record&) const = default;
};

std::vector<Record> stitch_records(const Bytes& pec) {
  std::vector<Record> records;
  const PecBytes bytes{ByteSpan(pec)};
  StitchCursor cursor(bytes, ColorChangeRule::lead_and_marker);
  std::optional<PecStreamEnd> end;
  while (take_pec_record(
      cursor, end, [&](const PecStitch& stitch) { records.push_back({stitch.x, stitch.y, stitch.x_first_byte}); },
      [] {})) {
  }
  return records;
}

TEST(LargeDesign, IsConvertedWithTheVersionTurnAndColorBlocksAskedFor) {
  for (const PesVersion version : {PesVersion::v1, PesVersion::v4, PesVersion::v55}) {
    for (const bool turned : {false, true}) {
      for (const std::size_t blocks : {std::size_t{1}, std::size_t{256}}) {
        const LargeDesignShape shape{version, turned, 20'000, blocks, 7};
        SCOPED_TRACE(testing::large_design_name(shape));
        const Bytes pec = testing::large_design(shape);
        const testing::MemoryConversion converted = testing::convert_pec_in_memory(pec, "large.pec");
        ASSERT_EQ(converted.refusal, Refusal::none);
        const ConversionFacts& facts = converted.facts;
        EXPECT_EQ(facts.version, version);
        EXPECT_EQ(facts.turned, turned);
        EXPECT_EQ(facts.color_blocks, blocks);

        const std::vector<Record> records = stitch_records(pec);
        EXPECT_EQ(records.size(), shape.stitches);
        const testing::DesignBox box = testing::large_design_box(version, turned);
        int x = 0;
        int y = 0;
        for (const Record& record : records) {
          x += record.x;
          y += record.y;
          ASSERT_TRUE(x >= 0 && x <= box.width_01mm && y >= 0 && y <= box.height_01mm) << x << ", " << y;
        }
      }
    }
  }
}

TEST(LargeDesign, HasTheSameStitchesWhateverTheNumberOfColorBlocks) {
  const Bytes one = testing::large_design({PesVersion::v4, false, 50'000, 1, 3});
  const Bytes many = testing::large_design({PesVersion::v4, false, 50'000, 64, 3});
  EXPECT_EQ(stitch_records(one), stitch_records(many));
  EXPECT_EQ(testing::large_design({PesVersion::v4, false, 50'000, 64, 3}), many);
}

// FNV-1a, 64 bits.
std::uint64_t digest_of(ByteSpan bytes) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3u;
  return hash;
}

struct RecordedOutput {
  std::string name;
  Bytes pec;
  std::size_t size;
  std::uint64_t digest;
};

RecordedOutput generated(const LargeDesignShape& shape, std::size_t size, std::uint64_t digest) {
  return {testing::large_design_name(shape), testing::large_design(shape), size, digest};
}

// Sizes and digests of the PES files, recorded from the converter as it was
// before its loops over the stitches were made faster.
TEST(LargeDesignConversion, WritesTheRecordedBytes) {
  const RecordedOutput recorded[] = {
      generated({PesVersion::v1, false, 30'000, 1, 11}, 185457, 0xBD620437CF21F92Du),
      generated({PesVersion::v1, true, 30'000, 16, 12}, 188507, 0x3F60B7916F7F63B9u),
      generated({PesVersion::v4, false, 30'000, 64, 13}, 202503, 0x2783A56C969B1872u),
      generated({PesVersion::v4, true, 30'000, 256, 14}, 255013, 0xBAAB4D0987A0B055u),
      generated({PesVersion::v55, false, 30'000, 256, 15}, 258066, 0x574D44EC3F444B1Du),
      generated({PesVersion::v55, true, 30'000, 64, 16}, 204667, 0xE6DAEE331AEDE4AAu),
      generated({PesVersion::v55, true, 30'000, 1, 17}, 185428, 0xF66ED858F688A90Du),
      {"rare records, version 1 turned", testing::rare_records_design(1700, 1200, {0xFF}), 17459,
       0xB395F86A5843A7E9u},
      {"rare records, version 4, end mark 00 FF", testing::rare_records_design(1500, 2500, {0x00, 0xFF}),
       17510, 0x74F8A7B82E929D4Au},
      {"rare records, version 55 turned, end mark 00 FF",
       testing::rare_records_design(1900, 2900, {0x00, 0xFF}), 17705, 0x20591C5A81827AB3u},
  };
  for (const RecordedOutput& expected : recorded) {
    SCOPED_TRACE(expected.name);
    const testing::MemoryConversion converted = testing::convert_pec_in_memory(expected.pec, "C:\\designs\\large.pec");
    ASSERT_EQ(converted.refusal, Refusal::none);
    EXPECT_EQ(converted.pes.size(), expected.size);
    EXPECT_EQ(digest_of(converted.pes), expected.digest);
  }
}

// All thumbnails drawn in one pass are the pictures drawn one at a time, for
// the upright image and for its turned copy.
TEST(LargeDesignThumbnails, OnePassDrawsWhatOnePassPerPictureDraws) {
  const LargeDesignShape shape{PesVersion::v55, true, 20'000, 64, 5};
  const Bytes pec = testing::large_design(shape);
  TurnedImage turned;
  ASSERT_EQ(rotate_quarter_turn(*PecView::of(pec), testing::heap(), turned), Refusal::none);
  for (const ByteSpan bytes : {ByteSpan(pec), turned.bytes.bytes()}) {
    const PecView image = *PecView::of(bytes);
    const std::size_t blocks = image.color_block_count();
    Bytes all((blocks + 1) * kThumbnailBytes);
    ThumbnailPass pass;
    ASSERT_EQ(render_thumbnails(all.data(), kThumbnailFrameTemplate, image, blocks, testing::heap(), pass),
              Refusal::none);
    Bytes one_by_one((blocks + 1) * kThumbnailBytes);
    render_thumbnail(one_by_one.data(), kThumbnailFrameTemplate, image, kWholeDesign);
    for (std::size_t block = 0; block < blocks; ++block) {
      render_thumbnail(one_by_one.data() + (block + 1) * kThumbnailBytes, kThumbnailFrameTemplate, image,
                       static_cast<int>(block));
    }
    EXPECT_EQ(all, one_by_one);
  }
}

}  // namespace
}  // namespace naldrix

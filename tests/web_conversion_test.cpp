// The conversion as the web page sees it: the output name and its refusal,
// the design as the machine sews it (read back from the PES file), the
// thumbnails' place and the thread palette.

#include "web/wasm/web_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/support/pec_builder.h"
#include "machine_previews/frame_template.h"

namespace naldrix::web {
namespace {

using testing::Bytes;
using testing::PecBuilder;

using Positions = std::vector<std::pair<int, int>>;

Positions positions_of(const WebConversion& conversion) {
  Positions positions;
  for (const DesignStitch& stitch : conversion.sewn_stitches) positions.emplace_back(stitch.x, stitch.y);
  return positions;
}

TEST(WebConversion, NamesTheOutputAsTheProgramDoesAndRefusesWhatItRefuses) {
  const Bytes design = PecBuilder().stitch(1, 2).build();
  struct Case {
    const char* name;
    Bytes pec;
    ResultCode result;
    const char* output_name;
  };
  Bytes no_magic = design;
  no_magic[0] = 'X';
  const Case cases[] = {
      {"rose.PEC", design, kResultOk, "rose.pes"},
      {"x.tar.pec", design, kResultOk, "x.tar.pes"},
      {"rose", design, kResultOk, "rose.pes"},
      {"rose.Pes", design, kResultFileError, "rose.pes"},  // would replace the input
      {"x.pes", {}, kResultFileError, "x.pes"},             // refused before it is converted
      {"rose.pec", no_magic, kResultNotConvertible, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebConversion conversion;
    convert_for_web(c.pec, c.name, conversion);
    EXPECT_EQ(conversion.result, c.result);
    EXPECT_EQ(conversion.output_name, c.output_name);
  }
}

TEST(WebConversion, ReadsTheSewnDesignAndItsThumbnailsFromThePesFile) {
  struct Case {
    const char* why;
    std::uint16_t width;
    std::uint16_t height;
    Positions sewn;
    std::vector<std::uint8_t> sews;
  };
  // First a jump by (10, 20), then (5, 0) and (0, 5); turned, (x, y) becomes
  // (-y, x) and the first move (H - y, x). Upright, the second block's first
  // stitch sews on from where the first ended; the turned stream moves to
  // it.
  const Case cases[] = {
      {"upright", 1000, 900, {{10, 20}, {15, 20}, {15, 25}}, {0, 1, 1}},
      {"turned once", 1800, 1300, {{1280, 10}, {1280, 15}, {1275, 15}}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Bytes pec = PecBuilder()
                          .size(c.width, c.height)
                          .colors({5, 7})
                          .jump(10, 20)
                          .stitch(5, 0)
                          .color_change()
                          .stitch(0, 5)
                          .build();
    WebConversion conversion;
    convert_for_web(pec, "rose.pec", conversion);
    ASSERT_EQ(conversion.result, kResultOk);
    EXPECT_EQ(positions_of(conversion), c.sewn);
    ASSERT_EQ(conversion.sewn_stitches.size(), 3u);
    EXPECT_EQ(conversion.sewn_stitches[2].color_block, 1);
    EXPECT_EQ(conversion.sewn_color_indices, (std::vector<int>{5, 7}));
    EXPECT_EQ(conversion.sews, c.sews);

    // Three thumbnails, then the trailer; each begins with the frame.
    const ByteSpan pes(conversion.pes);
    ASSERT_EQ(conversion.thumbnails_offset + 3 * kThumbnailBytes + PesFile::kTrailerLength, pes.size());
    for (std::size_t picture = 0; picture < 3; ++picture) {
      const std::size_t start = conversion.thumbnails_offset + picture * kThumbnailBytes;
      EXPECT_TRUE(std::equal(kThumbnailFrameTemplate.begin(),
                             kThumbnailFrameTemplate.begin() + 2 * kThumbnailRowBytes, pes.begin() + start));
    }
  }
}

// The page draws the lines that every picture draws and centres them by
// their bounds, as the module's walk gives them: a move reaching beyond the
// lines moves nothing (the page once took the bounds of every stitch, jumps
// and trims among them), and a block's first stitch sews from where the
// needle was (the page once drew no line to it).
TEST(WebConversion, GivesTheSewnLinesAndTheirBounds) {
  const Bytes pec = PecBuilder()
                        .size(1000, 1000)
                        .colors({5, 7})
                        .stitch(10, 0)
                        .stitch(0, 10)
                        .jump(1000, 0)
                        .trim(-1000, -30)
                        .color_change()
                        .stitch(0, 20)
                        .build();
  WebConversion conversion;
  convert_for_web(pec, "rose.pec", conversion);
  ASSERT_EQ(conversion.result, kResultOk);
  EXPECT_EQ(conversion.sews, (std::vector<std::uint8_t>{1, 1, 0, 0, 1}));
  const SewnLineBounds& bounds = conversion.sewn_bounds;
  EXPECT_EQ(std::vector<std::int64_t>({bounds.min_x, bounds.min_y, bounds.max_x, bounds.max_y}),
            std::vector<std::int64_t>({0, -20, 10, 10}));
  WebConversion no_lines;
  convert_for_web(PecBuilder().jump(30, 40).build(), "rose.pec", no_lines);
  ASSERT_EQ(no_lines.result, kResultOk);
  EXPECT_EQ(no_lines.sews, (std::vector<std::uint8_t>{0}));
  EXPECT_TRUE(no_lines.sewn_bounds.empty);
}

TEST(WebConversion, LooksUpThreadsByPecColorIndex) {
  ASSERT_TRUE(thread_color_of(0).has_value());
  EXPECT_EQ(thread_color_of(0)->red, 32);  // index 0 is palette slot 1
  ASSERT_TRUE(thread_color_of(2).has_value());
  EXPECT_EQ(thread_color_of(2)->code, 405u);
  EXPECT_EQ(thread_color_of(2)->name, "Blue");
  EXPECT_TRUE(thread_color_of(66).has_value());  // the last slot
  EXPECT_FALSE(thread_color_of(67).has_value());
  EXPECT_FALSE(thread_color_of(-1).has_value());
}

// A PES file is refused by its name, as the program refuses it, and its
// embedded design is shown: the stitches, colors and size of the design as
// it was converted, as it lies in the file.
TEST(WebConversion, ShowsTheDesignThatAPesFileEmbeds) {
  struct Case {
    const char* why;
    Bytes pec;
  };
  const Case cases[] = {
      {"upright", PecBuilder().size(900, 700).colors({3, 7}).stitch(5, 5).color_change().stitch(-3, 4).build()},
      {"turned", PecBuilder().size(2000, 3000).colors({4}).stitch(5, 5).jump(100, -20).stitch(1, 1).build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WebConversion converted;
    convert_for_web(c.pec, "rose.pec", converted);
    ASSERT_EQ(converted.result, kResultOk);
    WebConversion shown;
    convert_for_web(converted.pes, "rose.pes", shown);
    EXPECT_EQ(shown.refusal, Refusal::output_replaces_input);
    EXPECT_TRUE(shown.pes.empty());
    ASSERT_TRUE(shown.shows_pes_design);
    EXPECT_EQ(positions_of(shown), positions_of(converted));
    EXPECT_EQ(shown.sewn_color_indices, converted.sewn_color_indices);
    EXPECT_FALSE(shown.facts.turned);  // it lies in the file as it is sewn
    EXPECT_EQ(shown.facts.sewn_width_01mm(), converted.facts.sewn_width_01mm());
    EXPECT_EQ(shown.facts.sewn_height_01mm(), converted.facts.sewn_height_01mm());
  }
  // A PEC file named .pes, and PES files cut short or pointing outside
  // themselves, show nothing.
  WebConversion converted;
  convert_for_web(cases[0].pec, "rose.pec", converted);
  Bytes outside = converted.pes;
  outside[8] = 0xFF;
  outside[11] = 0x7F;
  const Bytes not_shown[] = {cases[0].pec, Bytes(converted.pes.begin(), converted.pes.begin() + 40), outside, {}};
  for (const Bytes& bytes : not_shown) {
    WebConversion shown;
    convert_for_web(bytes, "rose.pes", shown);
    EXPECT_EQ(shown.refusal, Refusal::output_replaces_input);
    EXPECT_FALSE(shown.shows_pes_design);
    EXPECT_TRUE(shown.sewn_stitches.empty());
  }
}

}  // namespace
}  // namespace naldrix::web

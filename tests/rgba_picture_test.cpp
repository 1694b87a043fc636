#include "render/rgba_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "naldrix_drawing.h"
#include "pec/pes_embedded_image.h"
#include "tests/reference/plain_design_picture.h"
#include "tests/support/large_design.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_memory.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

struct Picture {
  Refusal refusal = Refusal::none;
  Bytes rgba;
};

Picture render(const Bytes& design, std::uint32_t width, std::uint32_t height, Memory& memory = testing::heap()) {
  OwnedBytes rgba;
  Picture picture;
  picture.refusal = render_design_rgba(ByteSpan(design), width, height, memory, rgba);
  picture.rgba.assign(rgba.bytes().begin(), rgba.bytes().end());
  return picture;
}

Bytes render_image(ByteSpan pec_image, std::uint32_t width, std::uint32_t height) {
  OwnedBytes rgba;
  EXPECT_EQ(render_pec_image_rgba(pec_image, width, height, testing::heap(), rgba), Refusal::none);
  return Bytes(rgba.bytes().begin(), rgba.bytes().end());
}

// The picture within the renderer's tolerance of the plain twin's.
::testing::AssertionResult near_the_plain_twin(const Bytes& rgba, ByteSpan pec_image, std::uint32_t width,
                                             std::uint32_t height) {
  const PictureDifference difference =
      picture_difference(rgba.data(), rgba.size(), plain_design_picture(pec_image, width, height));
  if (difference.tolerated()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "largest difference " << difference.largest << "/255, "
                                     << difference.beyond_two << " of " << difference.pixels
                                     << " pixels more than 2/255 off";
}

struct Rgba {
  int red, green, blue, alpha;
  bool operator==(const Rgba&) const = default;
};

Rgba pixel(const Bytes& rgba, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * width + x) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// Color index 1 is blue (14, 31, 124), 5 red (237, 23, 31), 13 yellow.
Rgba opaque(std::uint8_t index) {
  const auto thread = *thread_color_of(index);
  return {thread.red, thread.green, thread.blue, 255};
}

// With `unannounced`, a last block that the header does not announce, which
// no conversion takes.
Bytes mixed_design(bool unannounced = false) {
  PecBuilder builder;
  builder
      .size(400, 300)
      .colors({1, 5, 200})
      .jump(-100, -50)
      .stitch(60, 0).stitch(60, 10).stitch(-30, 60).stitch(0, 0)
      .trim(-40, 20)
      .stitch(5, -5)
      .color_change()
      .stitch(0, -120).jump(200, 0).stitch(-20, 30)
      .color_change()
      .stitch(-60, 20).stitch(-10, -40);
  if (unannounced) builder.color_change().stitch(30, 30);
  return builder.build();
}

// The fast renderer against its plain twin: small designs of every kind of
// record, pictures square, wide, tall and of one pixel.
TEST(DesignPicture, LiesNearThePlainTwin) {
  const std::vector<std::pair<std::string, Bytes>> designs = {
      {"mixed", mixed_design()},
      {"unannounced block", mixed_design(true)},
      {"one point", PecBuilder().stitch(0, 0).build()},
      {"vertical", PecBuilder().stitch(0, 50).stitch(0, 50).build()},
      {"horizontal", PecBuilder().stitch(63, 0).stitch(-64, 0).stitch(40, 0).build()},
      {"long diagonal", PecBuilder().stitch(2000, 1500).stitch(-2000, -1400).build()},
      {"jumps only", PecBuilder().jump(100, 100).jump(-30, 40).build()},
  };
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{64, 64}, {97, 23}, {5, 120}, {1, 1}, {256, 256}};
  for (const auto& [name, design] : designs) {
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(name + " " + std::to_string(width) + "x" + std::to_string(height));
      const Picture picture = render(design, width, height);
      ASSERT_EQ(picture.refusal, Refusal::none);
      ASSERT_EQ(picture.rgba.size(), std::size_t{width} * height * 4);
      EXPECT_TRUE(near_the_plain_twin(picture.rgba, ByteSpan(design), width, height));
    }
  }
}

// Bands of rows drawn one by one, in any order, give the whole picture.
TEST(DesignPicture, BandsOfRowsMakeTheWholePicture) {
  const Bytes design = mixed_design(true);
  PicturePlan plan;
  ASSERT_EQ(plan_picture(ByteSpan(design), 90, 70, testing::heap(), plan), Refusal::none);
  const Bytes whole = render_image(ByteSpan(design), 90, 70);
  LineRasterScratch scratch;
  ASSERT_EQ(make_band_scratch(plan, testing::heap(), scratch), Refusal::none);
  for (const std::uint32_t rows : {1u, 7u, 35u, 69u, 70u}) {
    Bytes banded(whole.size(), 0xAB);
    std::vector<std::uint32_t> starts;
    for (std::uint32_t row = 0; row < 70; row += rows) starts.push_back(row);
    std::reverse(starts.begin(), starts.end());
    for (const std::uint32_t start : starts) draw_picture_rows(plan, scratch, start, start + rows, banded.data());
    EXPECT_TRUE(banded == whole) << rows;
  }
  Bytes untouched(whole.size(), 0xAB);
  draw_picture_rows(plan, scratch, 10, 20, untouched.data());
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.begin() + 10 * 90 * 4, [](std::uint8_t b) { return b == 0xAB; }));
  EXPECT_TRUE(std::all_of(untouched.begin() + 20 * 90 * 4, untouched.end(), [](std::uint8_t b) { return b == 0xAB; }));
}

// Long stitches across the whole picture take the work that their pixels
// take: a picture whose lines reach more pixels than its limit is refused
// before it is drawn, and the large designs stay far below it.
TEST(DesignPicture, BoundsTheWork) {
  const auto zigzag = [](int lines) {
    PecBuilder builder;
    builder.size(2000, 2000);
    for (int i = 0; i < lines; ++i) builder.stitch(i % 2 == 0 ? 2000 : -2000, i % 4 < 2 ? 2000 : -2000);
    return builder.build();
  };
  // At 2560 pixels a side a line across the diamond they make is some 1,800
  // pixels long and 3.6 wide with its reach: 300,000 of them reach 1.9
  // billion pixels.
  const Bytes hostile = zigzag(300'000);
  PicturePlan plan;
  EXPECT_EQ(plan_picture(ByteSpan(hostile), 2560, 2560, testing::heap(), plan), Refusal::count_too_large);
  EXPECT_GT(plan.lines.reach_pixels(), kPictureWorkBase + kPictureWorkPerPixel * 2560 * 2560);
  PicturePlan small;
  ASSERT_EQ(plan_picture(ByteSpan(hostile), 64, 64, testing::heap(), small), Refusal::none);
  EXPECT_LT(small.lines.reach_pixels(), kPictureWorkBase);
  PicturePlan fewer;
  EXPECT_EQ(plan_picture(ByteSpan(zigzag(100'000)), 2560, 2560, testing::heap(), fewer), Refusal::none);
  const Bytes large = testing::large_design({PesVersion::v1, false, 1'000'000, 1, 1});
  PicturePlan real;
  ASSERT_EQ(plan_picture(ByteSpan(large), 2560, 2560, testing::heap(), real), Refusal::none);
  EXPECT_LT(real.lines.reach_pixels() * 3, kPictureWorkBase + kPictureWorkPerPixel * 2560 * 2560);
}

// Lines read where their points lie beyond what 32 bits hold in 0.1 mm
// (jumps of 204.7 mm, 1,100,000 of them) are placed as the walk goes, and
// give the pixels of the same lines near the start.
TEST(DesignPicture, PlacesLinesBeyondThirtyTwoBits) {
  const auto with_jumps = [](int jumps) {
    PecBuilder builder;
    builder.size(400, 300).colors({1, 5});
    for (int i = 0; i < jumps; ++i) builder.jump(2047, -2047);
    builder.stitch(60, 0).stitch(60, 10).stitch(-30, 60).color_change().stitch(0, -120).stitch(-20, 30);
    return builder.build();
  };
  const Bytes far = with_jumps(1'100'000), near = with_jumps(1);
  const Picture far_picture = render(far, 64, 48), near_picture = render(near, 64, 48);
  ASSERT_EQ(far_picture.refusal, Refusal::none);
  ASSERT_EQ(near_picture.refusal, Refusal::none);
  EXPECT_TRUE(far_picture.rgba == near_picture.rgba);
  EXPECT_TRUE(near_the_plain_twin(far_picture.rgba, ByteSpan(far), 64, 48));
}

// A wide design in a square picture: the rows above and below it clear, the
// line's middle the thread's color, whole; a jump and a trim draw nothing.
TEST(DesignPicture, KeepsTheAspectAndDrawsNoMoves) {
  const Bytes design = PecBuilder()
                           .colors({1, 13})
                           .stitch(50, 0).stitch(50, 0)
                           .jump(0, 20)
                           .trim(-100, 0)
                           .color_change()
                           .stitch(100, 0)
                           .build();
  const Picture picture = render(design, 100, 100);
  ASSERT_EQ(picture.refusal, Refusal::none);
  int opaque_rows = 0;
  for (std::uint32_t y = 0; y < 100; ++y) {
    if (pixel(picture.rgba, 100, 50, y).alpha == 255) ++opaque_rows;
  }
  EXPECT_GE(opaque_rows, 2);
  EXPECT_LE(opaque_rows, 4);
  for (std::uint32_t x = 0; x < 100; ++x) {
    EXPECT_EQ(pixel(picture.rgba, 100, x, 0).alpha, 0);
    EXPECT_EQ(pixel(picture.rgba, 100, x, 99).alpha, 0);
  }
  // The blue line on top, the yellow one 2 mm below: the jump and the trim
  // between their ends leave the space between them clear.
  std::uint32_t blue = 100, yellow = 100;
  for (std::uint32_t y = 0; y < 100; ++y) {
    if (pixel(picture.rgba, 100, 30, y) == opaque(1) && blue == 100) blue = y;
    if (pixel(picture.rgba, 100, 30, y) == opaque(13) && yellow == 100) yellow = y;
  }
  ASSERT_LT(blue, 100u);
  ASSERT_LT(yellow, 100u);
  EXPECT_GT(yellow, blue + 5);
  for (std::uint32_t y = blue + 3; y + 3 < yellow; ++y) {
    EXPECT_EQ(pixel(picture.rgba, 100, 99 - 1, y).alpha, 0) << y;
    EXPECT_EQ(pixel(picture.rgba, 100, 1, y).alpha, 0) << y;
  }
}

// A design that fits its hoop only turned is drawn as the converted file
// sews it: the PEC file's picture is the PES file's, and not the upright
// one.
TEST(DesignPicture, TurnsAsTheConversionTurns) {
  for (const auto& [width, height] : {std::pair{1500, 1000}, std::pair{2500, 1500}, std::pair{2000, 2600}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const Bytes pec = PecBuilder()
                          .size(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height))
                          .colors({1, 5})
                          .stitch(60, 0).stitch(60, 0).stitch(0, 30)
                          .color_change()
                          .stitch(-40, 10)
                          .build();
    const testing::MemoryConversion conversion = testing::convert_pec_in_memory(pec);
    ASSERT_EQ(conversion.refusal, Refusal::none);
    ASSERT_TRUE(conversion.facts.turned);
    const Picture from_pec = render(pec, 80, 60);
    const Picture from_pes = render(conversion.pes, 80, 60);
    ASSERT_EQ(from_pec.refusal, Refusal::none);
    ASSERT_EQ(from_pes.refusal, Refusal::none);
    EXPECT_TRUE(from_pec.rgba == from_pes.rgba);
    EXPECT_FALSE(from_pec.rgba == render_image(ByteSpan(pec), 80, 60));
    const auto embedded = pes_embedded_pec_image(PecBytes(ByteSpan(conversion.pes)));
    ASSERT_TRUE(embedded.has_value());
    EXPECT_TRUE(near_the_plain_twin(from_pes.rgba, *embedded, 80, 60));
  }
}

TEST(DesignPicture, ReadsThePecSectionOfAPesFile) {
  const Bytes pec = mixed_design();
  const testing::MemoryConversion conversion = testing::convert_pec_in_memory(pec);
  ASSERT_EQ(conversion.refusal, Refusal::none);
  ASSERT_FALSE(conversion.facts.turned);
  const auto embedded = pes_embedded_pec_image(PecBytes(ByteSpan(conversion.pes)));
  ASSERT_TRUE(embedded.has_value());
  EXPECT_EQ(embedded->size(), conversion.pes.size() - (conversion.pes[8] | conversion.pes[9] << 8) + 8);
  EXPECT_EQ(design_color_index(*embedded, 1), 5);
  EXPECT_TRUE(render(conversion.pes, 50, 40).rgba == render(pec, 50, 40).rgba);
}

void set_u32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// What is no design gets no picture, whatever part of it is wrong.
TEST(DesignPicture, RefusesWhatIsNoDesign) {
  const Bytes pec = mixed_design();
  const Bytes pes = testing::convert_pec_in_memory(pec).pes;
  Bytes offset_past_end = pes;
  set_u32(offset_past_end, 8, static_cast<std::uint32_t>(pes.size() + 1));
  Bytes offset_inside_header = pes;
  set_u32(offset_inside_header, 8, 11);
  Bytes offset_near_end = pes;
  set_u32(offset_near_end, 8, static_cast<std::uint32_t>(pes.size() - 100));
  Bytes no_digits = pes;
  no_digits[5] = 'x';
  Bytes cut_stream = pec;
  cut_stream.resize(545);
  const std::vector<std::pair<std::string, std::pair<Bytes, Refusal>>> cases = {
      {"empty", {{}, Refusal::too_short}},
      {"pec header cut", {Bytes(pec.begin(), pec.begin() + 536), Refusal::too_short}},
      {"other magic", {Bytes(600, 'A'), Refusal::not_pec}},
      {"pes without digits", {no_digits, Refusal::not_pec}},
      {"pes offset field cut", {Bytes(pes.begin(), pes.begin() + 10), Refusal::too_short}},
      {"pes offset past end", {offset_past_end, Refusal::too_short}},
      {"pes offset inside its header", {offset_inside_header, Refusal::too_short}},
      {"pes section cut", {offset_near_end, Refusal::too_short}},
      {"stream without end", {cut_stream, Refusal::no_end_mark}},
  };
  for (const auto& [name, input] : cases) {
    SCOPED_TRACE(name);
    const Picture picture = render(input.first, 32, 32);
    EXPECT_EQ(picture.refusal, input.second);
    EXPECT_TRUE(picture.rgba.empty());
  }
  for (const auto& [width, height] : {std::pair{0u, 10u}, std::pair{10u, 0u}, std::pair{2561u, 10u},
                                      std::pair{10u, 2561u}}) {
    EXPECT_EQ(render(pec, width, height).refusal, Refusal::count_too_large);
  }
  EXPECT_EQ(render(pec, 2560, 1).refusal, Refusal::none);
  testing::LimitedMemory little(1000);
  EXPECT_EQ(render(pec, 32, 32, little).refusal, Refusal::out_of_memory);
  EXPECT_EQ(little.held(), 0u);
}

// Real designs, as PEC and as the PES files they convert into, within the
// tolerance of the plain twin.
TEST(DesignPicture, SampleDesigns) {
  const auto designs = testing::sample_designs();
  if (designs.empty()) GTEST_SKIP() << "no sample designs in " NALDRIX_SAMPLES_DIR;
  for (const auto& path : designs) {
    SCOPED_TRACE(path.filename().string());
    const Bytes pec = testing::read_file(path);
    const Picture picture = render(pec, 48, 40);
    ASSERT_EQ(picture.refusal, Refusal::none);
    SewnDesign sewn;
    ASSERT_EQ(read_sewn_design(ByteSpan(pec), testing::heap(), sewn), Refusal::none);
    EXPECT_TRUE(near_the_plain_twin(picture.rgba, sewn.pec_image, 48, 40));
    // At a thumbnail's size, against the pictures as they were drawn before
    // (the plain twin lays each line as the renderer once did).
    EXPECT_TRUE(near_the_plain_twin(render(pec, 256, 256).rgba, sewn.pec_image, 256, 256));
    const testing::MemoryConversion conversion = testing::convert_pec_in_memory(pec);
    EXPECT_EQ(sewn.turned, conversion.facts.turned);
    EXPECT_TRUE(render(conversion.pes, 48, 40).rgba == picture.rgba);
  }
}

}  // namespace
}  // namespace naldrix

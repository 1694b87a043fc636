#include "tests/fuzz/seed_designs.h"

#include <cstdint>
#include <functional>

namespace naldrix::fuzzing {

namespace {

using testing::Bytes;
using testing::PecBuilder;

struct DesignSize {
  const char* name;
  std::uint16_t width_01mm;
  std::uint16_t height_01mm;
};

// Every hoop, upright and turned, and a design of no size.
constexpr DesignSize kSizes[] = {
    {"v1_small", 1000, 1000}, {"v1_upright", 1300, 1800}, {"v1_turned", 1800, 1300},
    {"v4_upright", 1600, 2600}, {"v4_turned", 2600, 1600}, {"v55_upright", 3000, 2000},
    {"v55_turned", 2000, 3000}, {"no_size", 0, 0},
};

PecBuilder plain() {
  return PecBuilder().jump(10, 20).stitch(1, 2).stitch(63, -64).stitch(-1, 0).stitch(0, 0);
}

PecBuilder colors() {
  return PecBuilder()
      .colors({5, 13, 37, 5})
      .jump(100, 100).stitch(10, 0).stitch(0, 10)
      .color_change(2).jump(-50, 30).stitch(-10, 0)
      .color_change(1).jump(200, -20).stitch(5, 5).stitch(5, -5)
      .color_change(2).stitch(1, 1);
}

// A (0, 0) trim before every color change, as some programs write.
PecBuilder trims_before_changes() {
  return PecBuilder()
      .colors({20, 29, 20})
      .jump(30, 40).stitch(3, 3).stitch(-3, 3).trim(0, 0)
      .color_change(2).jump(60, 0).stitch(2, 2).trim(0, 0)
      .color_change(1).jump(-60, 10).stitch(4, 4);
}

// Jumps and trims inside a block, both flags, the bit 0x40, long forms
// without flags.
PecBuilder flags() {
  return PecBuilder()
      .jump(10, 10).stitch(2, 2)
      .jump(300, -300).jump(5, 5).stitch(1, 1)
      .trim(40, 0).stitch(1, 1)
      .raw({0xB0, 0x10, 0xB0, 0x20})   // both flags
      .raw({0xC0, 0x05, 0xC0, 0x06})   // the bit 0x40
      .raw({0xF0, 0x01, 0x01})         // every flag bit, short y
      .raw({0x05, 0x91, 0x00})         // flags on y only
      .stitch(1, 1).jump(0, 0).stitch(2, 2);
}

PecBuilder long_forms() {
  return PecBuilder()
      .jump(-2048, 100).stitch(2047, -2048).stitch(-2048, 2047).stitch(64, -65).stitch(128, -129)
      .stitch(-64, 63).jump(2047, 2047).stitch(1, 1);
}

PecBuilder split() {
  PecBuilder builder;
  builder.jump(10, 20);
  for (int i = 0; i < 1500; ++i) builder.stitch(1, i % 3 == 0 ? 1 : 0);
  return builder;
}

PecBuilder end_00ff() { return plain().end_mark({0x00, 0xFF}); }
PecBuilder only_end_mark() { return PecBuilder(); }
PecBuilder color_255() {
  return PecBuilder().colors({255, 65, 200, 0}).jump(1, 1).stitch(2, 2).color_change().stitch(3, 3)
      .color_change().stitch(4, 4).color_change().stitch(5, 5);
}
PecBuilder repeated_colors() {
  return PecBuilder().colors({9, 7, 9}).jump(5, 5).stitch(1, 1).color_change().stitch(2, 2).color_change()
      .stitch(3, 3);
}

PecBuilder many_colors() {
  std::vector<std::uint8_t> indices;
  for (unsigned i = 0; i < 256; ++i) indices.push_back(static_cast<std::uint8_t>((i * 7) % 70));
  PecBuilder builder;
  builder.colors(indices).jump(1, 1).stitch(1, 1);
  for (unsigned i = 1; i < 256; ++i) builder.color_change(static_cast<std::uint8_t>(1 + i % 2)).stitch(1, 1);
  return builder;
}

struct Stream {
  const char* name;
  std::function<PecBuilder()> make;
  bool every_size;  // else for the first and the last turned size only
};

}  // namespace

std::vector<SeedDesign> seed_designs() {
  const Stream streams[] = {
      {"plain", plain, true},
      {"colors", colors, true},
      {"trims_before_changes", trims_before_changes, true},
      {"flags", flags, true},
      {"long_forms", long_forms, true},
      {"end_00ff", end_00ff, true},
      {"only_end_mark", only_end_mark, true},
      {"color_255", color_255, true},
      {"repeated_colors", repeated_colors, true},
      {"split", split, false},
      {"many_colors", many_colors, false},
  };
  std::vector<SeedDesign> seeds;
  for (const Stream& stream : streams) {
    for (const DesignSize& size : kSizes) {
      const std::string size_name = size.name;
      if (!stream.every_size && size_name != "v1_small" && size_name != "v55_turned") continue;
      // The file's own thumbnails are not read: one placeholder picture
      // keeps the seed small.
      PecBuilder builder = stream.make();
      builder.size(size.width_01mm, size.height_01mm).thumbnail_count(1).label(stream.name);
      seeds.push_back({size_name + "_" + stream.name, builder.build()});
    }
  }
  return seeds;
}

}  // namespace naldrix::fuzzing

#include "pes/cembone_section.h"

namespace naldrix {

namespace {

// The centre of the design space, in 0.1 mm.
constexpr std::int32_t kDesignCentre = 1000;

}  // namespace

void append_section_name(OutputBuffer& buffer, const char (&name)[8]) {
  append_u16(buffer, 7);
  append_bytes(name, 1, 7, buffer);
}

std::size_t write_cembone_section(PesVersion version, bool rotate_flag,
                                  std::uint16_t width_01mm, std::uint16_t height_01mm,
                                  OutputBuffer& buffer) {
  const std::int32_t w = width_01mm;
  const std::int32_t h = height_01mm;
  const std::int32_t x1 = kDesignCentre - w / 2;
  const std::int32_t y1 = kDesignCentre - h / 2;
  const std::int32_t x2 = x1 + w;
  const std::int32_t y2 = y1 + h;

  // The stitches start at (0, -h): the translation puts them into the box.
  // A turned version 1 or 4 design exchanges width and height here only.
  const bool exchanged = rotate_flag && version != PesVersion::v55;
  const std::int32_t tx = exchanged ? kDesignCentre - h / 2 : x1;
  const std::int32_t ty = exchanged ? kDesignCentre - w / 2 + w : y2;

  append_section_name(buffer, "CEmbOne");
  for (int copy = 0; copy < 2; ++copy) {
    for (const std::int32_t value : {x1, y1, x2, y2}) {
      append_i16(buffer, static_cast<std::int16_t>(value));
    }
  }
  for (const float value : {1.0f, 0.0f, 0.0f, 1.0f}) append_f32(buffer, value);
  append_f32(buffer, static_cast<float>(tx));
  append_f32(buffer, static_cast<float>(ty));
  append_u32(buffer, 1);
  append_u16(buffer, 0);
  append_u16(buffer, width_01mm);
  append_u16(buffer, height_01mm);
  for (int i = 0; i < 8; ++i) append_u8(buffer, 0);
  const std::size_t block_count_position = buffer.offset();
  append_u16(buffer, 0);       // block count, patched by the CSewSeg body
  append_u16(buffer, 0xFFFF);
  append_u16(buffer, 0);
  append_section_name(buffer, "CSewSeg");
  return block_count_position;
}

}  // namespace naldrix

#include "pes/cembone_section.h"

#include <string_view>

namespace naldrix {

namespace {

// A section name: a u16 length 7 and the seven characters.
constexpr std::string_view kCEmbOneName = "CEmbOne";
constexpr std::string_view kCSewSegName = "CSewSeg";
static_assert(kCEmbOneName.size() == 7 && kCSewSegName.size() == 7);

// The centre of the design space, in 0.1 mm.
constexpr std::int32_t kDesignCentre = 1000;
// The transform's first four values: no scaling, shearing or turning.
constexpr float kIdentityMatrix[] = {1.0f, 0.0f, 0.0f, 1.0f};
// After the transform: the u32 1 and the u16 0.
constexpr std::uint32_t kObjectField = 1;
// The closing record: eight zero bytes, the block count, FF FF and 0.
constexpr int kClosingZeroBytes = 8;
constexpr std::uint16_t kClosingAfterCount = 0xFFFF;

void append_section_name(OutputBuffer& buffer, std::string_view name) {
  append_u16(buffer, static_cast<std::uint16_t>(name.size()));
  append_text(buffer, name);
}

}  // namespace

std::size_t write_cembone_section(PesVersion version, bool turned, std::uint16_t width_01mm,
                                  std::uint16_t height_01mm, OutputBuffer& buffer) {
  const std::int32_t w = width_01mm;
  const std::int32_t h = height_01mm;
  const std::int32_t x1 = kDesignCentre - w / 2;
  const std::int32_t y1 = kDesignCentre - h / 2;
  const std::int32_t x2 = x1 + w;
  const std::int32_t y2 = y1 + h;

  // The stitches start at (0, -h): the translation puts them into the box.
  // A turned version 1 or 4 design exchanges width and height here only.
  const bool exchanged = turned && version != PesVersion::v55;
  const std::int32_t tx = exchanged ? kDesignCentre - h / 2 : x1;
  const std::int32_t ty = exchanged ? kDesignCentre - w / 2 + w : y2;

  append_section_name(buffer, kCEmbOneName);
  for (int copy = 0; copy < 2; ++copy) {
    for (const std::int32_t value : {x1, y1, x2, y2}) append_i16(buffer, static_cast<std::int16_t>(value));
  }
  for (const float value : kIdentityMatrix) append_f32(buffer, value);
  append_f32(buffer, static_cast<float>(tx));
  append_f32(buffer, static_cast<float>(ty));
  append_u32(buffer, kObjectField);
  append_u16(buffer, 0);
  append_u16(buffer, width_01mm);
  append_u16(buffer, height_01mm);
  for (int i = 0; i < kClosingZeroBytes; ++i) append_u8(buffer, 0);
  const std::size_t block_count_position = buffer.offset();
  append_u16(buffer, 0);  // block count, patched by the CSewSeg body
  append_u16(buffer, kClosingAfterCount);
  append_u16(buffer, 0);
  append_section_name(buffer, kCSewSegName);
  return block_count_position;
}

}  // namespace naldrix

#include "pes/version_header.h"

#include <cstring>

#include "pes/path_names.h"

namespace naldrix {

namespace {

constexpr std::uint8_t kClosingBytes[] = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00};
constexpr char kMakerText[] = "File by Vorlantics";

// Hoop codes of version 1.
constexpr std::uint16_t kHoop100x100 = 0;
constexpr std::uint16_t kHoop130x180 = 1;

void append_text(OutputBuffer& buffer, const char* text) {
  append_bytes(text, 1, std::strlen(text), buffer);
}

void append_u16s(OutputBuffer& buffer, std::initializer_list<std::uint16_t> values) {
  for (const std::uint16_t value : values) append_u16(buffer, value);
}

void append_magic_and_placeholder(OutputBuffer& buffer, const char* magic) {
  append_text(buffer, magic);
  append_u32(buffer, 0);  // offset of the embedded PEC section, patched later
}

// The hoop code is decided on the unturned size: a turned design is wider
// than the small hoop anyway.
void write_version1(HoopSize hoop, OutputBuffer& buffer) {
  append_magic_and_placeholder(buffer, "#PES0001");
  append_u16(buffer, hoop == kSmallHoop ? kHoop100x100 : kHoop130x180);
  append_u16(buffer, 1);
}

// The hoop's width and height as the unturned design lies in it.
void append_hoop_size(OutputBuffer& buffer, HoopSize hoop, bool turned) {
  append_u16(buffer, turned ? hoop.height_mm : hoop.width_mm);
  append_u16(buffer, turned ? hoop.width_mm : hoop.height_mm);
}

void write_version4(HoopSize hoop, bool turned, std::string_view input_path, OutputBuffer& buffer) {
  append_magic_and_placeholder(buffer, "#PES0040");
  append_u16(buffer, 1);
  append_text(buffer, "01");
  const std::string_view name = design_name_of(input_path);
  append_short_string(buffer, name.data(), name.size());
  for (int i = 0; i < 3; ++i) append_short_string(buffer, "", 0);
  append_short_string(buffer, kMakerText, std::strlen(kMakerText));
  append_u16(buffer, 0);
  append_hoop_size(buffer, hoop, turned);
  append_u16(buffer, turned ? 1 : 0);  // turned indicator
  append_u16s(buffer, {7, 19, 0, 0, 0, 25, 1, 0, 0, 0});
}

void write_version55(HoopSize hoop, bool turned, const PecView& image,
                     DistinctColors& distinct_colors, OutputBuffer& buffer) {
  append_magic_and_placeholder(buffer, "#PES0055");
  append_u16(buffer, 1);
  append_text(buffer, "10");
  for (int i = 0; i < 5; ++i) append_short_string(buffer, "", 0);
  append_u16(buffer, 0);
  append_hoop_size(buffer, hoop, turned);
  append_u16s(buffer, {0, 7, 19, 0, 0, 0, 25, 1, 0});
  append_u8(buffer, 0);
  for (const float value : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) append_f32(buffer, value);
  append_u16s(buffer, {0, 0, 0});
  distinct_colors = collect_distinct_colors(image);
  write_thread_list(distinct_colors, buffer);
}

}  // namespace

bool write_version_header(PesVersion version, std::uint16_t width_01mm,
                          std::uint16_t height_01mm, std::string_view input_path,
                          const PecView& image, DistinctColors& distinct_colors,
                          OutputBuffer& buffer) {
  const bool turned = needs_quarter_turn(version, width_01mm, height_01mm);
  const HoopSize hoop = hoop_of(version, width_01mm, height_01mm);
  switch (version) {
    case PesVersion::v1:
      write_version1(hoop, buffer);
      break;
    case PesVersion::v4:
      write_version4(hoop, turned, input_path, buffer);
      break;
    case PesVersion::v55:
      write_version55(hoop, turned, image, distinct_colors, buffer);
      break;
  }
  append_bytes(kClosingBytes, 1, sizeof kClosingBytes, buffer);
  return turned;
}

}  // namespace naldrix

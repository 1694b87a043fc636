#include "pes/version_header.h"

#include <span>

#include "pes/pes_version.h"

namespace naldrix {

namespace {

constexpr std::string_view kVersion1Magic = "#PES0001";
constexpr std::string_view kVersion4Magic = "#PES0040";
constexpr std::string_view kVersion55Magic = "#PES0055";

// After the magic and the section offset.
constexpr std::uint16_t kHeaderFlagField = 1;
constexpr std::string_view kVersion4Subversion = "01";
constexpr std::string_view kVersion55Subversion = "10";
constexpr std::string_view kMakerText = "File by Vorlantics";
constexpr int kVersion4EmptyTexts = 3;   // after the design name
constexpr int kVersion55EmptyTexts = 5;  // in place of names and maker

// Hoop codes of version 1, and the u16 after the code.
constexpr std::uint16_t kHoop100x100 = 0;
constexpr std::uint16_t kHoop130x180 = 1;
constexpr std::uint16_t kVersion1HoopField2 = 1;

// The u16 fields after the hoop (version 4 after its turned indicator,
// version 55 after a u16 0 in that place), fixed in every file.
constexpr std::uint16_t kFieldsAfterHoop[] = {7, 19, 0, 0, 0, 25, 1, 0};
constexpr std::uint16_t kVersion4FieldsAfterThose[] = {0, 0};
// Version 55: a u8 0, the six f32 of an identity transform, three u16 0.
constexpr float kVersion55Transform[] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
constexpr int kVersion55ZerosAfterTransform = 3;

// Every header ends with these bytes; the CEmbOne section follows.
constexpr std::uint8_t kHeaderClosingBytes[] = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00};

void append_u16s(OutputBuffer& buffer, std::span<const std::uint16_t> values) {
  for (const std::uint16_t value : values) append_u16(buffer, value);
}

void append_magic_and_placeholder(OutputBuffer& buffer, std::string_view magic) {
  append_text(buffer, magic);
  append_u32(buffer, 0);  // offset of the embedded PEC section, patched later
}

// The hoop code is decided on the unturned size: a turned design is wider
// than the small hoop anyway.
void write_version1(const HeaderFields& fields, OutputBuffer& buffer) {
  append_magic_and_placeholder(buffer, kVersion1Magic);
  append_u16(buffer, fields.hoop == kSmallHoop ? kHoop100x100 : kHoop130x180);
  append_u16(buffer, kVersion1HoopField2);
}

// The hoop's width and height as the unturned design lies in it.
void append_hoop_size(OutputBuffer& buffer, HoopSize hoop, bool turned) {
  append_u16(buffer, turned ? hoop.height_mm : hoop.width_mm);
  append_u16(buffer, turned ? hoop.width_mm : hoop.height_mm);
}

void write_version4(const HeaderFields& fields, OutputBuffer& buffer) {
  append_magic_and_placeholder(buffer, kVersion4Magic);
  append_u16(buffer, kHeaderFlagField);
  append_text(buffer, kVersion4Subversion);
  append_short_string(buffer, fields.design_name);
  for (int i = 0; i < kVersion4EmptyTexts; ++i) append_short_string(buffer, "");
  append_short_string(buffer, kMakerText);
  append_u16(buffer, 0);
  append_hoop_size(buffer, fields.hoop, fields.turned);
  append_u16(buffer, fields.turned ? 1 : 0);  // turned indicator
  append_u16s(buffer, kFieldsAfterHoop);
  append_u16s(buffer, kVersion4FieldsAfterThose);
}

void write_version55(const HeaderFields& fields, OutputBuffer& buffer) {
  append_magic_and_placeholder(buffer, kVersion55Magic);
  append_u16(buffer, kHeaderFlagField);
  append_text(buffer, kVersion55Subversion);
  for (int i = 0; i < kVersion55EmptyTexts; ++i) append_short_string(buffer, "");
  append_u16(buffer, 0);
  append_hoop_size(buffer, fields.hoop, fields.turned);
  append_u16(buffer, 0);  // where version 4 has its turned indicator
  append_u16s(buffer, kFieldsAfterHoop);
  append_u8(buffer, 0);
  for (const float value : kVersion55Transform) append_f32(buffer, value);
  for (int i = 0; i < kVersion55ZerosAfterTransform; ++i) append_u16(buffer, 0);
  write_thread_list(fields.distinct_colors, buffer);
}

}  // namespace

void write_version_header(const HeaderFields& fields, OutputBuffer& buffer) {
  switch (fields.version) {
    case PesVersion::v1:
      write_version1(fields, buffer);
      break;
    case PesVersion::v4:
      write_version4(fields, buffer);
      break;
    case PesVersion::v55:
      write_version55(fields, buffer);
      break;
  }
  buffer.append(kHeaderClosingBytes, sizeof kHeaderClosingBytes);
}

}  // namespace naldrix

/*
 * Reduces an image's color list to its distinct indices and writes a thread record for each from
 * the palette. Slots follow the order of collection, so palette_slot_of gives the position of a
 * color's record in the written list, provided both use the same DistinctColors.
 */
#include "pes/thread_list.h"

#include <cstdio>
#include <string_view>

#include "pes/thread_palette.h"

namespace naldrix {

namespace {

// The u32 after a thread's color, the same in every record.
constexpr std::uint32_t kThreadRecordField = 10;

void append_number_text(OutputBuffer& buffer, const char* format, unsigned value) {
  // Holds the ten digits of the largest 32-bit value and the terminator.
  char text[16];
  const int length = std::snprintf(text, sizeof text, format, value);
  append_short_string(buffer, std::string_view(text, static_cast<std::size_t>(length)));
}

void write_thread_record(std::uint8_t pec_index, OutputBuffer& buffer) {
  const unsigned listed = pec_index > kHighestListedColorIndex ? kHighestListedColorIndex : pec_index;
  // The palette has one entry ahead of color index 0, hence the + 1: index 5 reads entry 6, and
  // index 200 is first lowered to 64 and reads entry 65.
  const ThreadPaletteEntry& thread = thread_palette[listed + 1];
  append_number_text(buffer, "%03u", thread.code);
  append_u8(buffer, thread.red);
  append_u8(buffer, thread.green);
  append_u8(buffer, thread.blue);
  append_u8(buffer, 0);
  append_u32(buffer, kThreadRecordField);
  append_number_text(buffer, "%u", listed);
  append_short_string(buffer, thread.type_text);
  append_short_string(buffer, "");
}

}  // namespace

DistinctColors collect_distinct_colors(const PecView& image) {
  DistinctColors colors;
  for (const std::uint8_t index : image.color_list()) {
    bool listed = false;
    for (std::size_t slot = 0; slot < colors.count && !listed; ++slot) {
      listed = colors.indices[slot] == index;
    }
    // A byte has 256 values and none is stored twice, so the array cannot overflow.
    if (!listed) colors.indices[colors.count++] = index;
  }
  return colors;
}

void write_thread_list(const DistinctColors& distinct_colors, OutputBuffer& buffer) {
  append_u16(buffer, static_cast<std::uint16_t>(distinct_colors.count));
  for (std::size_t slot = 0; slot < distinct_colors.count; ++slot) {
    write_thread_record(distinct_colors.indices[slot], buffer);
  }
}

std::uint8_t palette_slot_of(const DistinctColors& distinct_colors, std::uint8_t index) {
  for (std::size_t slot = 0; slot < distinct_colors.count; ++slot) {
    if (distinct_colors.indices[slot] == index) return static_cast<std::uint8_t>(slot);
  }
  return 0;
}

}  // namespace naldrix

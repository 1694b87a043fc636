#pragma once

// The thread list of a version 55 header: the design's distinct PEC color
// indices in the order of first use, each with its palette thread.

#include <array>
#include <cstddef>
#include <cstdint>

#include "pec/pec_image.h"
#include "pes/output_buffer.h"

namespace naldrix {

// PEC color indices above this one share its thread record.
inline constexpr std::uint8_t kHighestListedColorIndex = 64;

// The design's distinct PEC color indices, in the order in which they first
// occur in its color list. Every index 0 to 255 can be held.
struct DistinctColors {
  std::array<std::uint8_t, 256> indices{};
  std::size_t count = 0;
};

DistinctColors collect_distinct_colors(const PecView& image);

// Appends the u16 count and one thread record per distinct color.
void write_thread_list(const DistinctColors& distinct_colors, OutputBuffer& buffer);

// Position of `index` in the list, or 0 when the list does not hold it.
std::uint8_t palette_slot_of(const DistinctColors& distinct_colors, std::uint8_t index);

}  // namespace naldrix

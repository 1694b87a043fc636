#pragma once

#include <cstddef>
#include <cstdint>

#include "naldrix.h"
#include "pes/output_buffer.h"

namespace naldrix {

// Length of the CEmbOne section, the CSewSeg name included.
inline constexpr std::size_t kCEmbOneSectionLength = 82;
// Offset of the block count field from the start of the section.
inline constexpr std::size_t kBlockCountFieldInSection = 67;

// Appends the CEmbOne section and the CSewSeg section name, and returns the
// file offset of the block count placeholder that the CSewSeg body patches.
// The box and the sizes are the unturned design's; only the translation of
// a turned version 1 or 4 design exchanges width and height.
std::size_t write_cembone_section(PesVersion version, bool turned, std::uint16_t width_01mm,
                                  std::uint16_t height_01mm, OutputBuffer& buffer);

}  // namespace naldrix

#pragma once

#include <cstddef>
#include <cstdint>

#include "pes/output_buffer.h"
#include "pes/pes_version.h"

namespace naldrix {

// Length of the CEmbOne section, the CSewSeg name included.
inline constexpr std::size_t kCEmbOneSectionLength = 82;
// Offset of the block count field from the start of the section.
inline constexpr std::size_t kBlockCountFieldInSection = 67;

// Appends the CEmbOne section and the CSewSeg section name, and returns the
// file offset of the block count placeholder that the CSewSeg body patches.
std::size_t write_cembone_section(PesVersion version, bool rotate_flag,
                                  std::uint16_t width_01mm, std::uint16_t height_01mm,
                                  OutputBuffer& buffer);

// A section name: a u16 length 7 and the seven characters.
void append_section_name(OutputBuffer& buffer, const char (&name)[8]);

}  // namespace naldrix

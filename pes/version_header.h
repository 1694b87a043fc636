#pragma once

#include <cstdint>
#include <string_view>

#include "pec/pec_image.h"
#include "pes/output_buffer.h"
#include "pes/pes_version.h"
#include "pes/thread_list.h"

namespace naldrix {

// File offset of the u32 that receives the offset of the embedded PEC
// section; the header appends it as 0.
inline constexpr std::size_t kPecSectionOffsetField = 8;

// Appends the version header for the chosen version at the cursor and
// returns the rotate_flag: true when the design fits the hoop only turned.
// For version 55 it fills `distinct_colors` and appends the thread list;
// version 4 names the design after the file name in `input_path`.
bool write_version_header(PesVersion version, std::uint16_t width_01mm,
                          std::uint16_t height_01mm, std::string_view input_path,
                          const PecView& image, DistinctColors& distinct_colors,
                          OutputBuffer& buffer);

}  // namespace naldrix

#pragma once

#include <cstddef>

#include "pec/pec_image.h"
#include "pec/result_code.h"
#include "pes/output_buffer.h"
#include "pes/pes_version.h"

namespace naldrix {

inline constexpr std::size_t kTrailerLength = 128;

// Patches the offset of the embedded PEC section at file offset 8, then
// appends the section itself (the image's bytes from offset 8 up to its
// thumbnails; turned once for versions 1 and 4 and three times for version
// 55 when `rotate_flag` is set), the thumbnail of the whole design and of
// each of the `color_table_count` color blocks, and the trailer.
ResultCode write_embedded_pec_section(const PecView& image, PesVersion version, bool rotate_flag,
                                      std::size_t color_table_count, OutputBuffer& buffer);

}  // namespace naldrix

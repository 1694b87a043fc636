#pragma once

// The thumbnailer's picture of a design, drawn in bands of rows on this
// thread and on as many more as processors stand idle.

#include <cstdint>
#include <vector>

#include "naldrix.h"

namespace naldrix::thumbnailer {

// The picture of `design_file` (a PEC or PES file), `size` pixels a side,
// as render_design_rgba draws it, into `rgba`; refuses as it refuses.
Refusal draw_banded_picture(ByteSpan design_file, std::uint32_t size, Memory& memory, std::vector<std::uint8_t>& rgba);

}  // namespace naldrix::thumbnailer

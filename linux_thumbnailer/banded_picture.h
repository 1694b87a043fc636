#pragma once

// The thumbnailer's picture of a design, drawn in bands of rows on this
// thread and on as many more as processors stand idle.

#include <cstdint>

#include "naldrix.h"

namespace naldrix::thumbnailer {

// The threads that a picture takes whose lines reach `reach_pixels` pixels
// (PictureLines::reach_pixels), with `idle_processors` processors that no
// thread waits for (system::idle_processor_count): one, and one more for
// each idle processor as far as the work is large enough to share, at most
// twelve.
unsigned picture_threads(std::uint64_t reach_pixels, unsigned idle_processors);

// The picture of `design_file` (a PEC or PES file), `size` pixels a side,
// as render_design_rgba draws it, into `rgba`; refuses as it refuses.
Refusal draw_banded_picture(ByteSpan design_file, std::uint32_t size, Memory& memory, OwnedBytes& rgba);

}  // namespace naldrix::thumbnailer

#pragma once

// A design's picture for the overview page: its stitches as the machine
// sews them, in their thread colors, centred in the outline of its hoop.

#include <string>

#include "naldrix.h"

namespace naldrix::batch {

// The hoop is drawn on a grid coarse enough that the picture's size stays
// small whatever the design's: about this many cells along its longer side.
inline constexpr int kPictureGridCells = 400;
// A color's path keeps at most this many points; a longer one keeps every
// n-th stitch (and every move).
inline constexpr std::size_t kPicturePointsPerColor = 4000;
// The color of a thread that the palette does not hold.
inline constexpr std::string_view kUnknownThreadColor = "#8a8a8a";

// An SVG element; `pec_image` is the embedded PEC image of the PES file (the
// design as sewn), `hoop` the hoop it was placed in. Each color block's
// stitches are one <path> whose stroke is the block's thread color.
std::string design_picture(ByteSpan pec_image, HoopSize hoop);

// "#rrggbb" of a PEC color index.
std::string thread_color_text(int pec_color_index);

}  // namespace naldrix::batch

#pragma once

// A design's picture for the overview page: its sewn lines as every picture
// of it draws them (walk_sewn_lines, naldrix_drawing.h), in their thread
// colors, centred by their bounds in the outline of its hoop, drawn no
// finer than the card shows it.

#include <string>

#include "naldrix.h"

namespace naldrix::batch {

// The picture is about this many pixels along the hoop's longer side on
// the card: the stitches are put on a grid of that many cells, which is
// all the detail the card can show.
inline constexpr int kPictureGridCells = 192;
// The most points a picture's paths keep, over all its colors, so that a
// card stays about 2 KiB however large the design: a design that needs more
// on the grid is drawn on one half as fine, and so on down to
// kCoarsestPictureGridCells; one that needs more even there keeps every n-th
// point of each path.
inline constexpr std::size_t kPicturePoints = 300;
inline constexpr int kCoarsestPictureGridCells = 24;
// The color of a thread that the palette does not hold.
inline constexpr std::string_view kUnknownThreadColor = "#8a8a8a";

// An SVG element; `pec_image` is the embedded PEC image of the PES file (the
// design as sewn), `hoop` the hoop it was placed in. Each color block that
// sews is one <path> whose stroke is the block's thread color.
std::string overview_picture(ByteSpan pec_image, HoopSize hoop);

// "#rrggbb" of a PEC color index.
std::string thread_color_text(int pec_color_index);

}  // namespace naldrix::batch

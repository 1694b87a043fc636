#pragma once

// One thumbnail drawn by one walk over the stream, one record at a time:
// the plain renderer whose pictures the tests compare those of the
// converter's one pass (render_thumbnails) with.

#include <cstdint>

#include "pec/pec_image.h"
#include "machine_previews/frame_template.h"

namespace naldrix {

// Color number that chooses every stitch of the design.
inline constexpr int kWholeDesign = -1;

// Draws the thumbnail of one color block (0 for the first) or of the whole
// design (kWholeDesign) over `frame` into the kThumbnailBytes at
// `destination`: the cells of a 48 x 32 grid laid over the design in which
// more stitches end than the chosen stitches divided by 1344 are drawn.
void render_thumbnail(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                      int color_number);

}  // namespace naldrix

#pragma once

#include <cstddef>
#include <cstdint>

#include "naldrix.h"
#include "pec/pec_image.h"
#include "pec/stitch_cursor.h"
#include "machine_previews/frame_template.h"

namespace naldrix {

// What the one pass over the stitches found besides the pictures.
struct ThumbnailPass {
  PecStreamEnd stream_end{0, 0};  // where the stream's end mark is
  std::size_t stitches = 0;       // the stream's stitch records
};

// Draws the thumbnail of the whole design followed by those of the color
// blocks 0 to color_block_count - 1 into `destination`, which has room for
// color_block_count + 1 thumbnails, in one pass over the stitches: in each
// picture the cells of a 48 x 32 grid laid over the design in which more
// stitches of the picture end than its stitches divided by 1344 are drawn.
// Refuses with no_end_mark when the stream has no end mark before the end
// of the image, and with out_of_memory when the tables that place stitches
// in cells cannot be had.
Refusal render_thumbnails(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                          std::size_t color_block_count, Memory& memory, ThumbnailPass& pass);

}  // namespace naldrix

#pragma once

#include <cstddef>
#include <cstdint>

#include "pec/pec_image.h"
#include "pec/result_code.h"
#include "pec/stitch_walk.h"
#include "thumbnail/frame_template.h"

namespace naldrix {

// Color number that chooses every stitch of the design.
inline constexpr int kWholeDesign = -1;

// Draws the thumbnail of one color block (0 for the first) or of the whole
// design (kWholeDesign) over `frame` into `destination`: the cells of a
// 48 x 32 grid laid over the design in which more stitches end than the
// chosen stitches divided by 1344 are drawn.
void render_thumbnail(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                      int color_number);

// Draws the thumbnail of the whole design followed by those of the color
// blocks 0 to color_block_count - 1, in one pass over the stitches, into
// `destination`, which has room for color_block_count + 1 thumbnails, and
// sets `stream_end` to where that pass found the stream's end mark. The
// pictures equal those of render_thumbnail. Returns kResultNotConvertible
// when the stream has no end mark before the end of the image, and
// kResultFileError when memory for the tables that place stitches in cells
// cannot be had.
ResultCode render_thumbnails(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                             std::size_t color_block_count, PecStreamEnd& stream_end);

}  // namespace naldrix

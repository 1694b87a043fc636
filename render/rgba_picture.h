#pragma once

// A design's picture: its sewn lines (walk_sewn_lines, naldrix_drawing.h)
// in their thread colors, drawn with smooth (anti-aliased) lines into an
// RGBA image. The picture behind the file managers' thumbnails; it needs no
// image library and makes no system call, taking memory only from the
// Memory it is given.
//
// The pixels are width x height x 4 bytes, rows from the top, each pixel
// red, green, blue, alpha, straight (not premultiplied) alpha. The design
// is placed by the bounds of its sewn lines, scaled to fit with its aspect
// kept and centred; around it the picture is transparent. A PEC file is
// drawn turned where the conversion turns it (read_sewn_design,
// naldrix_drawing.h), a PES file as its embedded PEC image lies. Jumps and
// trims move without drawing; every other stitch is a line from where the
// one before it ended, in the thread color of its color block (gray for a
// color that the palette or the header does not know).

#include <cstddef>
#include <cstdint>

#include "naldrix.h"
#include "render/line_raster.h"
#include "render/picture_lines.h"
#include "render/stitch_lines.h"
#include "render/thread_colors.h"

namespace naldrix {

// The largest width or height that a picture may have.
inline constexpr std::uint32_t kMaxPictureSide = 2560;

// The largest design file that a thumbnail is drawn of: the thumbnailers
// read no more than this, and a larger file gets no picture.
inline constexpr std::size_t kMaxPictureFileSize = std::size_t{64} << 20;

// The work that one picture may take, in the pixels that its lines reach
// (PictureLines::reach_pixels): this many, and this many more for each
// pixel of the picture. A design of 1,000,000 stitches reaches about 15
// million at 256 x 256 pixels and 420 million at 2560 x 2560; a hostile
// one of long stitches across the whole picture (what 64 MiB can hold)
// would reach billions, and is refused instead of holding its caller for
// minutes.
inline constexpr std::uint64_t kPictureWorkBase = std::uint64_t{1} << 27;
inline constexpr std::uint64_t kPictureWorkPerPixel = 256;

// The picture of `design_file`, the bytes of a PEC or a PES file, into
// `rgba` (resized to width x height x 4 bytes on success, emptied on a
// refusal). Refuses with count_too_large when width or height is 0 or
// above kMaxPictureSide, as read_sewn_design does for a file that is no
// design, with no_end_mark when the stitch stream runs off the image, and
// with out_of_memory; with count_too_large, too, where its lines reach more
// pixels than the work limit (kPictureWorkBase and kPictureWorkPerPixel),
// so that the work is bounded whatever the bytes.
Refusal render_design_rgba(ByteSpan design_file, std::uint32_t width, std::uint32_t height, Memory& memory,
                           OwnedBytes& rgba);

// The same picture of a PEC image drawn as it lies, unturned: the
// embedded image of a PES file, or a PEC file's turned image.
Refusal render_pec_image_rgba(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, Memory& memory,
                              OwnedBytes& rgba);

// The same picture in bands of rows, for a caller that draws the bands at
// the same time on several threads (the renderer starts none): plan it
// once, then draw each band once, each into its own rows of one buffer of
// width x height x 4 bytes, each thread with scratch of its own. The bands
// together give render_pec_image_rgba's pixels, whatever the bands.
struct PicturePlan {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PicturePlacement placement;
  BlockColors colors;
  PictureLines lines;  // decoded once, for every band
};

// The stream walked once for its sewn lines, placed by their bounds.
// Refuses as render_pec_image_rgba does.
Refusal plan_picture(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, Memory& memory,
                     PicturePlan& plan);

// The memory that one thread draws a planned picture's bands in, bands of
// up to `rows` rows (12 bytes a pixel; a band of more is drawn in parts);
// by default the whole picture's where its lines cover it several times
// over, else a quarter of them, at most as many as kBandScratchBytes hold.
// Refuses with out_of_memory.
inline constexpr std::size_t kBandScratchBytes = std::size_t{8} << 20;
Refusal make_band_scratch(const PicturePlan& plan, Memory& memory, LineRasterScratch& scratch,
                          std::uint32_t rows = 0);

// Draws the rows from first_row up to end_row (at most the height) of the
// planned picture into `rgba`, the whole picture's buffer, touching no other
// row.
void draw_picture_rows(const PicturePlan& plan, LineRasterScratch& scratch, std::uint32_t first_row,
                       std::uint32_t end_row, std::uint8_t* rgba);

}  // namespace naldrix

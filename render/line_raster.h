#pragma once

// The fast drawing of a picture's lines, band by band: the lines from the
// last sewn to the first, each block's lines gathered as its coverage of
// each pixel (their union, as one stroked path covers it) and the block
// laid under the blocks drawn before it, once. A pixel that lets nothing
// more through is settled; a line over pixels all settled, or all covered
// by its block already, is passed without being drawn, so that the many
// layers of a large design cost little more than its top ones. The pixels
// come out within a few 255ths of the plain twin's, which lays every line
// over the one before it (tests/reference/plain_design_picture.h).

#include <cstddef>
#include <cstdint>

#include "naldrix.h"
#include "render/picture_lines.h"
#include "render/stitch_lines.h"
#include "render/thread_colors.h"

namespace naldrix {

// The memory that one band of a picture's rows is drawn in, one for each
// thread that draws bands: for each pixel the picture so far,
// premultiplied, in 65535ths of each channel, and the light that its
// block's lines let through, from 1 (none of them reaches it) to 0; for
// each tile of 8 x 8 pixels how many of its pixels are
// neither settled nor covered, which of them the block drawn touched (a
// bit for each), the list of the tiles it touched, and whether any line
// reached the tile yet (its pixels are cleared only then, so that a band
// costs what its lines reach). A band of more rows than it holds is drawn
// in parts.
class LineRasterScratch {
 public:
  static constexpr std::uint32_t kTileSide = 8;
  // Twelve bytes for each pixel of a band: the light its block lets
  // through and its four channels.
  static constexpr std::size_t kBytesPerPixel = 12;

  // Room for bands of up to `rows` rows (at least a tile's) of `width`
  // pixels.
  Refusal allocate(std::uint32_t width, std::uint32_t rows, Memory& memory);

  std::uint32_t width() const { return width_; }
  std::uint32_t rows() const { return rows_; }
  std::uint32_t tiles_across() const { return (width_ + kTileSide - 1) / kTileSide; }
  // A row's light, padded to whole tiles, so that the four pixels from any
  // fourth one on stay inside it; `row` counts from the band's first.
  std::uint32_t light_stride() const { return tiles_across() * kTileSide; }
  float* light_row(std::uint32_t row) {
    return reinterpret_cast<float*>(light_.data()) + std::size_t{row} * light_stride();
  }
  // A row's pixels, four channels each.
  std::uint16_t* picture_row(std::uint32_t row) {
    return reinterpret_cast<std::uint16_t*>(picture_.data()) + std::size_t{row} * width_ * 4;
  }
  // The tiles of the row of tiles that holds `row`: what is left to cover
  // of each, and the pixels of each that the block drawn touched, row by
  // row from bit 0.
  std::uint8_t* open_pixels_of(std::uint32_t row) { return open_.data() + std::size_t{row / kTileSide} * tiles_across(); }
  std::uint64_t* touched_of(std::uint32_t row) {
    return reinterpret_cast<std::uint64_t*>(touched_.data()) + std::size_t{row / kTileSide} * tiles_across();
  }
  std::uint8_t* open_pixels() { return open_.data(); }
  std::uint64_t* touched() { return reinterpret_cast<std::uint64_t*>(touched_.data()); }
  std::uint8_t* reached_of(std::uint32_t row) { return reached_.data() + std::size_t{row / kTileSide} * tiles_across(); }
  // Room for the numbers of the tiles that a block touched.
  std::uint32_t* touched_list() { return reinterpret_cast<std::uint32_t*>(touched_list_.data()); }

 private:
  OwnedBytes light_;
  OwnedBytes picture_;
  OwnedBytes open_;
  OwnedBytes touched_;
  OwnedBytes touched_list_;
  OwnedBytes reached_;
  std::uint32_t width_ = 0;
  std::uint32_t rows_ = 0;
};

// What a band draws from.
struct LineRasterInput {
  const PictureLines* lines;
  const BlockColors* colors;
  PicturePlacement placement;
  std::uint32_t height;
};

// Draws the rows from first_row up to end_row (at most the height) of the
// lines' picture into `rgba` (straight RGBA of the whole picture, whose
// width the scratch was made for) and touches no other row of it.
void draw_line_rows(const LineRasterInput& input, LineRasterScratch& scratch, std::uint32_t first_row,
                    std::uint32_t end_row, std::uint8_t* rgba);

}  // namespace naldrix

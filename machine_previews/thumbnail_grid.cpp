/*
 * Fits a design to the cell grid and turns finished cell counts into one-bit pictures: draw_cells
 * lays down the frame, then draw_row sets the bits of cells whose count exceeds the limit from
 * threshold_of.
 */
#include "machine_previews/thumbnail_grid.h"

#include <cstring>

namespace naldrix {

namespace {

constexpr std::int64_t kThresholdDivisor = kDrawnColumns * kDrawnRows;  // 1344

}  // namespace

GridPlacement grid_placement(const PecView& image) {
  const int w = image.width_01mm();
  const int h = image.height_01mm();
  // Rounded up, and the tighter axis decides: 200 x 640 gives max(5, 20) = 20.
  const int scale = std::max((w + kDrawnColumns - 1) / kDrawnColumns, (h + kDrawnRows - 1) / kDrawnRows);
  // Zero width and height end here, before the divisions by scale.
  if (scale == 0) return {0, 0, 0};
  const int drawn_width = (w + kDrawnColumns - 1) / scale;
  const int drawn_height = (h + kDrawnRows) / scale;
  return {scale, (kDrawnColumns - drawn_width) / 2, (kDrawnRows - drawn_height) / 2};
}

// No count exceeds the largest CellCount: a threshold beyond it draws
// nothing, as it does cut down to it.
CellCount threshold_of(std::int64_t chosen) {
  // Under 1344 stitches this is 0, so a single stitch draws its cell; 13440 give 10, so a cell
  // needs 11.
  const std::int64_t threshold = chosen / kThresholdDivisor;
  return threshold > std::int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<CellCount>(threshold);
}

void draw_row(std::uint8_t* picture, std::size_t row, const CellCount* row_cells, CellCount limit) {
  static_assert(kGridColumns % 8 == 0);
  std::uint8_t* const picture_row = picture + (row + kGridFirstRow) * kThumbnailRowBytes;
  for (std::size_t byte = 0; byte < kGridColumns / 8; ++byte) {
    unsigned bits = 0;
    for (unsigned bit = 0; bit < 8; ++bit) bits |= unsigned{row_cells[8 * byte + bit] > limit} << bit;
    picture_row[byte] |= static_cast<std::uint8_t>(bits);
  }
}

void draw_cells(std::uint8_t* destination, const Thumbnail& frame, const CellCount* cells, std::int64_t chosen) {
  // Comes first because draw_row only sets bits: this copy replaces whatever the destination held.
  std::memcpy(destination, frame.data(), kThumbnailBytes);
  const CellCount limit = threshold_of(chosen);
  for (std::size_t row = 0; row < kGridRows; ++row) draw_row(destination, row, cells + row * kGridColumns, limit);
}

}  // namespace naldrix

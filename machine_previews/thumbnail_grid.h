#pragma once

// The grid of cells in which a thumbnail counts the stitches that end in
// each, and how a grid becomes a picture; shared by the plain renderer and
// the one-pass renderer.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pec/pec_image.h"
#include "machine_previews/frame_template.h"

namespace naldrix {

// The grid: cell column c is pixel column c, cell row r is picture row r + 3.
inline constexpr int kGridColumns = 48;  // six bytes of a picture row
inline constexpr int kGridRows = 32;
inline constexpr std::size_t kGridCells = kGridColumns * kGridRows;
inline constexpr std::size_t kGridFirstRow = 3;
// The design is scaled into 42 x 32 cells, three columns in from the left.
inline constexpr int kDrawnColumns = 42;
inline constexpr int kDrawnRows = 32;
inline constexpr int kColumnMargin = 3;

using CellCount = std::uint32_t;

// How design coordinates map to cells, from the design's size in 0.1 mm.
struct GridPlacement {
  int scale;  // 0.1 mm per cell; 0 for a design of no size
  int column_offset;
  int row_offset;
};

GridPlacement grid_placement(const PecView& image);

// The column (or row) of `cells` in which a coordinate falls: the
// coordinate divided by the scale, truncated toward zero, plus the offset;
// beyond the grid, the nearest column.
inline std::size_t cell_along(std::int64_t v, int scale, int offset, int cells) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(v / scale + offset, 0, cells - 1));
}

// The cell in which a stitch ending at (x, y) is counted; a point outside
// the grid is counted in the nearest cell.
inline std::size_t cell_of(const GridPlacement& placement, std::int64_t x, std::int64_t y) {
  return cell_along(y, placement.scale, placement.row_offset, kGridRows) * kGridColumns +
         cell_along(x, placement.scale, placement.column_offset + kColumnMargin, kGridColumns);
}

// A cell is drawn when it holds more stitches than this, for `chosen`
// stitches counted in the grid: the chosen stitches divided by the cells of
// the drawn area.
CellCount threshold_of(std::int64_t chosen);

// Draws grid row `row` into `picture`: eight cells make one byte of the
// row, the first in its lowest bit; only bits are set.
void draw_row(std::uint8_t* picture, std::size_t row, const CellCount* row_cells, CellCount limit);

// Draws `frame`, then every cell of the grid `cells` over it, into
// `destination`.
void draw_cells(std::uint8_t* destination, const Thumbnail& frame, const CellCount* cells, std::int64_t chosen);

}  // namespace naldrix

#include "thumbnail/thumbnail_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pec/byte_block.h"
#include "pec/stitch_walk.h"

namespace naldrix {

namespace {

// The grid: cell column c is pixel column c, cell row r is picture row r + 3.
constexpr int kGridColumns = 48;
constexpr int kGridRows = 32;
constexpr std::size_t kGridCells = kGridColumns * kGridRows;
constexpr std::size_t kGridFirstRow = 3;
// The design is scaled into 42 x 32 cells, three columns in from the left.
constexpr int kDrawnColumns = 42;
constexpr int kDrawnRows = 32;
constexpr int kColumnMargin = 3;
// A cell is drawn when more stitches end in it than the chosen stitches
// divided by the cells of the drawn area.
constexpr std::int64_t kThresholdDivisor = kDrawnColumns * kDrawnRows;  // 1344

using CellCount = std::uint32_t;

// How design coordinates map to cells, from the design's size in 0.1 mm.
struct GridPlacement {
  int scale;  // 0.1 mm per cell; 0 for a design of no size
  int column_offset;
  int row_offset;
};

GridPlacement grid_placement(const PecView& image) {
  const int w = image.width_01mm();
  const int h = image.height_01mm();
  const int scale = std::max((w + kDrawnColumns - 1) / kDrawnColumns, (h + kDrawnRows - 1) / kDrawnRows);
  if (scale == 0) return {0, 0, 0};
  const int drawn_width = (w + kDrawnColumns - 1) / scale;
  const int drawn_height = (h + kDrawnRows) / scale;
  return {scale, (kDrawnColumns - drawn_width) / 2, (kDrawnRows - drawn_height) / 2};
}

// The cell in which a stitch ending at (x, y) is counted; a point outside
// the grid is counted in the nearest cell.
std::size_t cell_of(const GridPlacement& placement, std::int64_t x, std::int64_t y) {
  const std::int64_t column = x / placement.scale + placement.column_offset + kColumnMargin;
  const std::int64_t row = y / placement.scale + placement.row_offset;
  return static_cast<std::size_t>(std::clamp<std::int64_t>(row, 0, kGridRows - 1)) * kGridColumns +
         static_cast<std::size_t>(std::clamp<std::int64_t>(column, 0, kGridColumns - 1));
}

void draw_cells(std::uint8_t* destination, const Thumbnail& frame, const CellCount* cells,
                std::int64_t chosen) {
  std::memcpy(destination, frame.data(), kThumbnailBytes);
  const std::int64_t threshold = chosen / kThresholdDivisor;
  for (std::size_t row = 0; row < kGridRows; ++row) {
    std::uint8_t* picture_row = destination + (row + kGridFirstRow) * kThumbnailRowBytes;
    for (std::size_t column = 0; column < kGridColumns; ++column) {
      if (cells[row * kGridColumns + column] > threshold) {
        picture_row[column / 8] |= static_cast<std::uint8_t>(1u << (column % 8));
      }
    }
  }
}

}  // namespace

void render_thumbnail(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                      int color_number) {
  std::array<CellCount, kGridCells> cells{};
  std::int64_t chosen = 0;
  const GridPlacement placement = grid_placement(image);
  if (placement.scale != 0) {
    walk_pec_stitches(image, [&](const WalkedStitch& stitch) {
      if (color_number != kWholeDesign && static_cast<std::size_t>(color_number) != stitch.color_block) {
        return;
      }
      ++chosen;
      ++cells[cell_of(placement, stitch.x, stitch.y)];
    });
  }
  draw_cells(destination, frame, cells.data(), chosen);
}

bool render_thumbnails(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                       std::size_t color_block_count) {
  struct PictureCounts {
    std::array<CellCount, kGridCells> cells;
    std::int64_t chosen;
  };
  // Picture 0 is the whole design, picture 1 + b the color block b.
  const std::size_t pictures = color_block_count + 1;
  ByteBlock storage = ByteBlock::allocate(pictures * sizeof(PictureCounts));
  if (storage.empty()) return false;
  std::memset(storage.data(), 0, storage.size());
  auto* counts = reinterpret_cast<PictureCounts*>(storage.data());

  const GridPlacement placement = grid_placement(image);
  if (placement.scale != 0) {
    walk_pec_stitches(image, [&](const WalkedStitch& stitch) {
      const std::size_t cell = cell_of(placement, stitch.x, stitch.y);
      ++counts[0].chosen;
      ++counts[0].cells[cell];
      if (stitch.color_block < color_block_count) {
        ++counts[1 + stitch.color_block].chosen;
        ++counts[1 + stitch.color_block].cells[cell];
      }
    });
  }
  for (std::size_t picture = 0; picture < pictures; ++picture) {
    draw_cells(destination + picture * kThumbnailBytes, frame, counts[picture].cells.data(),
               counts[picture].chosen);
  }
  return true;
}

}  // namespace naldrix

#include "thumbnail/thumbnail_renderer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include "pec/byte_block.h"
#include "pec/stitch_walk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace naldrix {

namespace {

// The grid: cell column c is pixel column c, cell row r is picture row r + 3.
constexpr int kGridColumns = 48;  // six bytes of a picture row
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

// The column (or row) of `cells` in which a coordinate falls: the
// coordinate divided by the scale, truncated toward zero, plus the offset;
// beyond the grid, the nearest column.
std::size_t cell_along(std::int64_t v, int scale, int offset, int cells) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(v / scale + offset, 0, cells - 1));
}

// The cell in which a stitch ending at (x, y) is counted; a point outside
// the grid is counted in the nearest cell.
std::size_t cell_of(const GridPlacement& placement, std::int64_t x, std::int64_t y) {
  return cell_along(y, placement.scale, placement.row_offset, kGridRows) * kGridColumns +
         cell_along(x, placement.scale, placement.column_offset + kColumnMargin, kGridColumns);
}

// A run of stitches of two short forms is counted a stretch at a time: in
// one stretch no coordinate moves further than kStretchReach from where
// the stretch begins.
constexpr std::size_t kStretchStitches = 16;
constexpr std::int64_t kStretchReach = -std::int64_t{kShortFormMin} * kStretchStitches;

// cell_along for one axis, looked up instead of divided for every stitch,
// and multiplied by `stride` (the cells of a row, for the rows). The table
// holds the coordinates from `first` to `first` + `last_index`, each
// computed by cell_along itself; every coordinate before falls in the first
// column (its quotient is at most -offset) and every one after in the last
// (its quotient is at least cells - offset - 1). It reaches kStretchReach
// beyond both ends of the grid, so that a stretch that begins inside the
// grid is looked up without a test.
struct AxisCells {
  const std::uint16_t* table;
  std::int64_t first;
  std::uint64_t last_index;

  std::size_t cell(std::int64_t v) const {
    const auto index = static_cast<std::uint64_t>(v - first);  // wraps below first
    if (index <= last_index) return table[index];
    return table[v < first ? 0 : last_index];
  }

  // The table index of v; every coordinate of a stretch that begins at v
  // has its entry in the table when holds_stretch_from(index_of(v)).
  std::uint64_t index_of(std::int64_t v) const { return static_cast<std::uint64_t>(v - first); }
  bool holds_stretch_from(std::uint64_t index) const {
    return index - kStretchReach <= last_index - 2 * kStretchReach;  // wraps below kStretchReach
  }
};

// The tables of both axes, in one block.
class GridCells {
 public:
  bool build(const GridPlacement& placement) {
    const std::size_t scale = static_cast<std::size_t>(placement.scale);
    const std::size_t margins = 2 * kStretchReach;
    const std::size_t column_entries = (kGridColumns + 1) * scale - 1 + margins;
    const std::size_t row_entries = (kGridRows + 1) * scale - 1 + margins;
    tables_ = ByteBlock::allocate((column_entries + row_entries) * sizeof(std::uint16_t));
    if (tables_.empty()) return false;
    auto* entries = reinterpret_cast<std::uint16_t*>(tables_.data());
    columns_ = fill(entries, column_entries, placement.scale, placement.column_offset + kColumnMargin,
                    kGridColumns, 1);
    rows_ = fill(entries + column_entries, row_entries, placement.scale, placement.row_offset,
                 kGridRows, kGridColumns);
    return true;
  }

  AxisCells columns() const { return columns_; }
  AxisCells rows() const { return rows_; }

 private:
  static AxisCells fill(std::uint16_t* table, std::size_t entries, int scale, int offset, int cells,
                        int stride) {
    const std::int64_t first = -(std::int64_t{offset} + 1) * scale + 1 - kStretchReach;
    for (std::size_t i = 0; i < entries; ++i) {
      const std::int64_t v = first + static_cast<std::int64_t>(i);
      table[i] = static_cast<std::uint16_t>(cell_along(v, scale, offset, cells) * stride);
    }
    return {table, first, entries - 1};
  }

  ByteBlock tables_;
  AxisCells columns_{};
  AxisCells rows_{};
};

// Counts the `count` stitches of two short forms at `pairs` from (x, y) in
// `cells`, and moves x and y to the last one.
void count_short_run(const std::uint8_t* pairs, std::size_t count, const AxisCells& columns,
                     const AxisCells& rows, CellCount* cells, std::int64_t& x, std::int64_t& y) {
  while (count > 0) {
    const std::size_t stretch = std::min(count, kStretchStitches);
    const std::uint64_t column = columns.index_of(x);
    const std::uint64_t row = rows.index_of(y);
    if (columns.holds_stretch_from(column) && rows.holds_stretch_from(row)) {
      const std::uint16_t* column_cell = columns.table + column;
      const std::uint16_t* row_cell = rows.table + row;
      const auto count_stitch = [&](const std::uint8_t* pair) {
        column_cell += kShortFormValues[pair[0]];
        row_cell += kShortFormValues[pair[1]];
        ++cells[std::size_t{*column_cell} + *row_cell];
      };
      // A whole stretch, the commonest, is counted without a loop.
      if (stretch == kStretchStitches) {
        for (std::size_t i = 0; i < kStretchStitches; ++i) count_stitch(pairs + 2 * i);
      } else {
        for (std::size_t i = 0; i < stretch; ++i) count_stitch(pairs + 2 * i);
      }
      x = columns.first + (column_cell - columns.table);
      y = rows.first + (row_cell - rows.table);
    } else {
      for (std::size_t i = 0; i < stretch; ++i) {
        x += kShortFormValues[pairs[2 * i]];
        y += kShortFormValues[pairs[2 * i + 1]];
        ++cells[rows.cell(y) + columns.cell(x)];
      }
    }
    pairs += 2 * stretch;
    count -= stretch;
  }
}

// Eight cells as one byte of a picture row: bit k is set when cell k holds
// more than `limit` stitches.
std::uint8_t cells_over(const CellCount* cells, CellCount limit) {
#if defined(__SSE2__)
  // The vector compare is signed: both sides move down by 2^31.
  const __m128i flip = _mm_set1_epi32(INT32_MIN);
  const __m128i bound = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(limit)), flip);
  const auto four_over = [&](const CellCount* four) {
    const __m128i counts = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)), flip);
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(counts, bound))));
  };
  return static_cast<std::uint8_t>(four_over(cells) | four_over(cells + 4) << 4);
#else
  unsigned bits = 0;
  for (unsigned bit = 0; bit < 8; ++bit) bits |= unsigned{cells[bit] > limit} << bit;
  return static_cast<std::uint8_t>(bits);
#endif
}

// A cell is drawn when it holds more stitches than this, for `chosen`
// stitches counted in the grid. No count exceeds the largest CellCount: a
// threshold beyond it draws nothing, as it does cut down to it.
CellCount threshold_of(std::int64_t chosen) {
  const std::int64_t threshold = chosen / kThresholdDivisor;
  return threshold > std::int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<CellCount>(threshold);
}

// Draws grid row `row` into `picture`: eight cells make one byte of the
// row, the first in its lowest bit.
void draw_row(std::uint8_t* picture, std::size_t row, const CellCount* row_cells, CellCount limit) {
  static_assert(kGridColumns % 8 == 0);
  std::uint8_t* const picture_row = picture + (row + kGridFirstRow) * kThumbnailRowBytes;
  for (std::size_t byte = 0; byte < kGridColumns / 8; ++byte) picture_row[byte] |= cells_over(row_cells + 8 * byte, limit);
}

void draw_cells(std::uint8_t* destination, const Thumbnail& frame, const CellCount* cells,
                std::int64_t chosen) {
  std::memcpy(destination, frame.data(), kThumbnailBytes);
  const CellCount limit = threshold_of(chosen);
  for (std::size_t row = 0; row < kGridRows; ++row) draw_row(destination, row, cells + row * kGridColumns, limit);
}

// The thumbnails of the whole design and of its color blocks, drawn from
// one walk. The stitches of a color block all lie between two color
// changes, so one grid counts the block being walked, and beside it the
// number of its stitches: when the walk leaves it, the block's picture is
// drawn from the grid, which in the same pass is added to the whole
// design's grid and cleared. Each stitch is counted once; a block without
// stitches keeps the bare frame.
class BlockPictures {
 public:
  BlockPictures(std::uint8_t* destination, const Thumbnail& frame, std::size_t color_block_count)
      : destination_(destination), frame_(frame), color_block_count_(color_block_count) {
    for (std::size_t block = 0; block < color_block_count; ++block) {
      std::memcpy(picture_of(block), frame.data(), kThumbnailBytes);
    }
  }

  // The grid that counts the stitches of the block being walked, and their
  // number. A stitch record takes two bytes or more: no image holds more
  // stitches than a CellCount counts.
  CellCount* block_cells() { return block_cells_.data(); }
  CellCount* block_stitches() { return &block_stitches_; }
  // Draws the block walked so far and starts counting `next_block`.
  void leave_block(std::size_t next_block);

  // Draws the last block walked and the whole design.
  void finish() {
    leave_block(walked_block_);
    draw_cells(destination_, frame_, whole_.data(), whole_stitches_);
  }

 private:
  using Grid = std::array<CellCount, kGridCells>;

  // The picture of color block `block` follows that of the whole design.
  std::uint8_t* picture_of(std::size_t block) { return destination_ + (1 + block) * kThumbnailBytes; }

  std::uint8_t* destination_;
  const Thumbnail& frame_;
  std::size_t color_block_count_;
  std::size_t walked_block_ = 0;
  Grid block_cells_{};
  CellCount block_stitches_ = 0;
  Grid whole_{};
  std::int64_t whole_stitches_ = 0;
};

void BlockPictures::leave_block(std::size_t next_block) {
  // A block without stitches keeps the bare frame that it already has, and
  // its grid is still clear.
  if (block_stitches_ != 0) {
    // The picture holds the bare frame; a block beyond the pictures asked
    // for is only counted.
    std::uint8_t* const picture = walked_block_ < color_block_count_ ? picture_of(walked_block_) : nullptr;
    const CellCount limit = threshold_of(block_stitches_);
    for (std::size_t row = 0; row < kGridRows; ++row) {
      CellCount* const cells = block_cells_.data() + row * kGridColumns;
      CellCount* const whole = whole_.data() + row * kGridColumns;
      if (picture != nullptr) draw_row(picture, row, cells, limit);
      for (std::size_t column = 0; column < kGridColumns; ++column) {
        whole[column] += cells[column];
        cells[column] = 0;
      }
    }
    whole_stitches_ += block_stitches_;
    block_stitches_ = 0;
  }
  walked_block_ = next_block;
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

ResultCode render_thumbnails(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                             std::size_t color_block_count, PecStreamEnd& stream_end) {
  BlockPictures pictures(destination, frame, color_block_count);
  const GridPlacement placement = grid_placement(image);
  std::optional<PecStreamEnd> end;
  if (placement.scale == 0) {
    end = find_stream_end(image.bytes());
  } else {
    GridCells grid;
    if (!grid.build(placement)) return kResultFileError;
    const AxisCells columns = grid.columns();
    const AxisCells rows = grid.rows();
    CellCount* const cells = pictures.block_cells();
    CellCount* const stitches = pictures.block_stitches();
    end = walk_pec_stream(
        image.bytes(),
        [cells, stitches, rows, columns](const WalkedStitch& stitch) {
          ++cells[rows.cell(stitch.y) + columns.cell(stitch.x)];
          ++*stitches;
        },
        [&](std::size_t color_block) { pictures.leave_block(color_block); },
        [cells, stitches, rows, columns](const std::uint8_t* pairs, std::size_t count, std::size_t,
                                         std::int64_t& x, std::int64_t& y) {
          count_short_run(pairs, count, columns, rows, cells, x, y);
          *stitches += static_cast<CellCount>(count);
        });
  }
  if (!end) return kResultNotConvertible;
  pictures.finish();
  stream_end = *end;
  return kResultOk;
}

}  // namespace naldrix

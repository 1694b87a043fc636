// All thumbnails of a design drawn in one pass over its stitches. Stitches are placed in cells
// through tables instead of divisions, and runs of short stitches are
// counted a stretch at a time without a test per stitch.

#include <algorithm>
#include <array>
#include <cstring>

#include "pec/checked_size.h"
#include "pec/short_stitch_runs.h"
#include "pec/stitch_walk.h"
#include "machine_previews/thumbnail_grid.h"
#include "machine_previews/thumbnail_renderer.h"

namespace naldrix {

namespace {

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
  bool build(const GridPlacement& placement, Memory& memory) {
    // The scale comes from the header's size: every size made of it is
    // checked, though a 16-bit size keeps the tables small.
    const CheckedSize scale = static_cast<std::size_t>(placement.scale);
    const CheckedSize margins = std::size_t{2 * kStretchReach} - 1;
    const auto column_entries = (CheckedSize(kGridColumns + 1) * scale + margins).value();
    const auto row_entries = (CheckedSize(kGridRows + 1) * scale + margins).value();
    const auto bytes = ((CheckedSize(column_entries) + CheckedSize(row_entries)) * sizeof(std::uint16_t)).value();
    if (!bytes) return false;
    tables_ = OwnedBytes::allocate(memory, *bytes);
    if (tables_.empty()) return false;
    auto* entries = reinterpret_cast<std::uint16_t*>(tables_.data());
    columns_ = fill(entries, *column_entries, placement.scale, placement.column_offset + kColumnMargin,
                    kGridColumns, 1);
    rows_ = fill(entries + *column_entries, *row_entries, placement.scale, placement.row_offset, kGridRows,
                 kGridColumns);
    return true;
  }

  AxisCells columns() const { return columns_; }
  AxisCells rows() const { return rows_; }

 private:
  static AxisCells fill(std::uint16_t* table, std::size_t entries, int scale, int offset, int cells, int stride) {
    const std::int64_t first = -(std::int64_t{offset} + 1) * scale + 1 - kStretchReach;
    for (std::size_t i = 0; i < entries; ++i) {
      const std::int64_t v = first + static_cast<std::int64_t>(i);
      table[i] = static_cast<std::uint16_t>(cell_along(v, scale, offset, cells) * stride);
    }
    return {table, first, entries - 1};
  }

  OwnedBytes tables_;
  AxisCells columns_{};
  AxisCells rows_{};
};

// A block's stitches are counted in two grids, the stitches of a stretch
// in turn, which are added up when the block is drawn: stitches in a row
// often fall into the same cell, and each count then waits for the one
// before it to be stored; in two grids a count waits half as often (a
// eighth less time for the thumbnails of 1,000,000 stitches).
constexpr std::size_t kBlockGrids = 2;

// Counts the stitches of the run `pairs` from (x, y) in `cells` (kBlockGrids
// grids one after the other), and moves x and y to the last one.
void count_short_run(ByteSpan pairs, const AxisCells& columns, const AxisCells& rows, CellCount* cells,
                     std::int64_t& x, std::int64_t& y) {
  while (pairs.size() >= 2) {
    const std::size_t stretch = std::min(pairs.size() / 2, kStretchStitches);
    const std::uint64_t column = columns.index_of(x);
    const std::uint64_t row = rows.index_of(y);
    if (columns.holds_stretch_from(column) && rows.holds_stretch_from(row)) {
      const std::uint16_t* column_cell = columns.table + column;
      const std::uint16_t* row_cell = rows.table + row;
      const auto count_stitch = [&](std::size_t i) {
        column_cell += kShortFormValues[pairs[2 * i]];
        row_cell += kShortFormValues[pairs[2 * i + 1]];
        ++cells[(i % kBlockGrids) * kGridCells + std::size_t{*column_cell} + *row_cell];
      };
      // A whole stretch, the commonest, is counted without a loop test.
      if (stretch == kStretchStitches) {
        for (std::size_t i = 0; i < kStretchStitches; ++i) count_stitch(i);
      } else {
        for (std::size_t i = 0; i < stretch; ++i) count_stitch(i);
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
    pairs = pairs.subspan(2 * stretch);
  }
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

  // The grids that count the stitches of the block being walked (a stitch
  // in either, counted in the first grid where it comes alone), and their
  // number. A stitch record takes two bytes or more: no image holds more
  // stitches than a CellCount counts.
  CellCount* block_cells() { return block_cells_.data(); }
  CellCount* block_stitches() { return &block_stitches_; }
  // Draws the block walked so far and starts counting `next_block`.
  void leave_block(std::size_t next_block);

  // Draws the last block walked and the whole design; returns the number
  // of stitches counted.
  std::size_t finish() {
    leave_block(walked_block_);
    draw_cells(destination_, frame_, whole_.data(), whole_stitches_);
    return static_cast<std::size_t>(whole_stitches_);
  }

 private:
  using Grid = std::array<CellCount, kGridCells>;
  using BlockGrids = std::array<CellCount, kBlockGrids * kGridCells>;

  // The picture of color block `block` follows that of the whole design.
  std::uint8_t* picture_of(std::size_t block) { return destination_ + (1 + block) * kThumbnailBytes; }

  std::uint8_t* destination_;
  const Thumbnail& frame_;
  std::size_t color_block_count_;
  std::size_t walked_block_ = 0;
  BlockGrids block_cells_{};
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
      for (std::size_t grid = 1; grid < kBlockGrids; ++grid) {
        CellCount* const more = cells + grid * kGridCells;
        for (std::size_t column = 0; column < kGridColumns; ++column) {
          cells[column] += more[column];
          more[column] = 0;
        }
      }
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

Refusal render_thumbnails(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                          std::size_t color_block_count, Memory& memory, ThumbnailPass& pass) {
  BlockPictures pictures(destination, frame, color_block_count);
  const GridPlacement placement = grid_placement(image);
  std::optional<PecStreamEnd> end;
  std::size_t stitches = 0;
  if (placement.scale == 0) {
    // A design of no size is drawn as bare frames; its stitches are only
    // counted.
    end = walk_pec_stitches(image.bytes(), [&stitches](const WalkedStitch&) { ++stitches; });
  } else {
    GridCells grid;
    if (!grid.build(placement, memory)) return Refusal::out_of_memory;
    const AxisCells columns = grid.columns();
    const AxisCells rows = grid.rows();
    CellCount* const cells = pictures.block_cells();
    CellCount* const block_stitches = pictures.block_stitches();
    end = walk_pec_stream(
        image.bytes(),
        [cells, block_stitches, rows, columns](const WalkedStitch& stitch) {
          ++cells[rows.cell(stitch.y) + columns.cell(stitch.x)];
          ++*block_stitches;
        },
        [&](std::size_t color_block) { pictures.leave_block(color_block); },
        [cells, block_stitches, rows, columns](ByteSpan pairs, std::size_t, std::int64_t& x, std::int64_t& y) {
          count_short_run(pairs, columns, rows, cells, x, y);
          *block_stitches += static_cast<CellCount>(pairs.size() / 2);
        });
  }
  if (!end) return Refusal::no_end_mark;
  const std::size_t drawn = pictures.finish();
  pass.stream_end = *end;
  pass.stitches = placement.scale == 0 ? stitches : drawn;
  return Refusal::none;
}

}  // namespace naldrix

#include "render/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace naldrix {

Refusal LineRasterScratch::allocate(std::uint32_t width, std::uint32_t height, Memory& memory) {
  width_ = width;
  height_ = height;
  const std::size_t tiles = std::size_t{height} * tiles_across();
  coverage_ = OwnedBytes::allocate(memory, std::size_t{width} * height * sizeof(std::uint16_t));
  open_ = OwnedBytes::allocate(memory, tiles);
  touched_ = OwnedBytes::allocate(memory, tiles);
  touched_list_ = OwnedBytes::allocate(memory, tiles * sizeof(std::uint32_t));
  if (coverage_.empty() || open_.empty() || touched_.empty() || touched_list_.empty()) return Refusal::out_of_memory;
  return Refusal::none;
}

namespace {

constexpr std::uint32_t kTile = LineRasterScratch::kTileSide;
// A block's coverage of a pixel, in 65535ths; from kCovered on it counts as
// whole: less than half a 255th is missing.
constexpr unsigned kWhole = 65535;
constexpr unsigned kCovered = kWhole - 128;
constexpr unsigned kOpaque = 255;

// The greatest whole number at most `value`, and the least at least it, for
// the values of a picture (far inside the range of int).
int floor_of(float value) {
  const int whole = static_cast<int>(value);
  return whole - (static_cast<float>(whole) > value ? 1 : 0);
}
int ceil_of(float value) {
  const int whole = static_cast<int>(value);
  return whole + (static_cast<float>(whole) < value ? 1 : 0);
}

// One band's drawing.
class BandRaster {
 public:
  BandRaster(const LineRasterInput& input, LineRasterScratch& scratch, std::uint32_t first_row, std::uint32_t end_row,
             std::uint8_t* rgba)
      : scratch_(scratch),
        width_(scratch.width()),
        first_row_(first_row),
        end_row_(end_row),
        rgba_(rgba),
        reach_(static_cast<float>(input.placement.reach())),
        inner2_(input.placement.half_width >= 0.5
                    ? static_cast<float>((input.placement.half_width - 0.5) * (input.placement.half_width - 0.5))
                    : -1.0f),
        touched_list_(scratch.touched_list_from_row(first_row)) {
    std::memset(scratch_.coverage_row(first_row), 0, std::size_t{end_row - first_row} * width_ * sizeof(std::uint16_t));
    std::memset(rgba_ + std::size_t{first_row} * width_ * 4, 0, std::size_t{end_row - first_row} * width_ * 4);
    const std::uint32_t tiles = scratch_.tiles_across();
    for (std::uint32_t row = first_row; row < end_row; row += kTile) {
      std::uint8_t* const open = scratch_.open_pixels_from_row(row);
      const std::uint32_t rows = std::min(kTile, end_row - row);
      for (std::uint32_t column = 0; column < tiles; ++column) {
        open[column] = static_cast<std::uint8_t>(rows * std::min(kTile, width_ - column * kTile));
      }
      std::memset(scratch_.touched_from_row(row), 0, tiles);
    }
  }

  // Every run from the last to the first, each block laid under the blocks
  // after it.
  void draw(const PictureLines& lines, const BlockColors& colors) {
    const std::span<const PicturePoint> points = lines.points();
    const std::span<const PictureRun> runs = lines.runs();
    const float top = static_cast<float>(first_row_) - reach_ - 1, bottom = static_cast<float>(end_row_) + reach_ + 1;
    bool drawing = false;
    std::int32_t block = 0;
    for (std::size_t r = runs.size(); r-- > 0;) {
      const PictureRun& run = runs[r];
      if (run.bottom < top || run.top > bottom) continue;
      if (!drawing || run.color_block != block) {
        if (drawing) lay_block(colors.of(static_cast<std::size_t>(block)));
        drawing = true;
        block = run.color_block;
      }
      const PicturePoint* const p = points.data() + run.first;
      for (std::uint32_t k = run.count - 1; k > 0; --k) draw_line(p[k - 1], p[k]);
    }
    if (drawing) lay_block(colors.of(static_cast<std::size_t>(block)));
    std::uint8_t* const rows = rgba_ + std::size_t{first_row_} * width_ * 4;
    const std::size_t length = std::size_t{end_row_ - first_row_} * width_ * 4;
    for (std::size_t at = 0; at < length; at += 4) unpremultiply(rows + at);
  }

 private:
  std::uint32_t tile_row_of(std::uint32_t row) const { return first_row_ + (row - first_row_) / kTile * kTile; }

  // Whether every pixel that the line from a to b reaches in the rows given
  // is settled or covered: in each row of tiles, the tiles across which the
  // part of the line within reach of those rows lies.
  bool all_done(const PicturePoint& a, const PicturePoint& b, int first_row, int last_row, int first_column,
                int last_column) const {
    const float reach = reach_;
    const float dy = b.y - a.y;
    const float per_y = dy != 0 ? (b.x - a.x) / dy : 0;
    const float low_x = std::min(a.x, b.x), high_x = std::max(a.x, b.x);
    for (auto tile_row = static_cast<int>(tile_row_of(static_cast<std::uint32_t>(first_row))); tile_row <= last_row;
         tile_row += static_cast<int>(kTile)) {
      float from_x = low_x, to_x = high_x;
      if (dy != 0) {
        // Where the line crosses the tile row's pixel centres, widened by
        // the reach.
        const float y0 = static_cast<float>(std::max(tile_row, first_row)) + 0.5f - reach;
        const float y1 = static_cast<float>(std::min(tile_row + static_cast<int>(kTile) - 1, last_row)) + 0.5f + reach;
        const float x0 = a.x + (std::clamp(y0, std::min(a.y, b.y), std::max(a.y, b.y)) - a.y) * per_y;
        const float x1 = a.x + (std::clamp(y1, std::min(a.y, b.y), std::max(a.y, b.y)) - a.y) * per_y;
        from_x = std::min(x0, x1);
        to_x = std::max(x0, x1);
      }
      const int from = std::max(first_column, ceil_of(from_x - reach - 0.5f));
      const int to = std::min(last_column, floor_of(to_x + reach - 0.5f));
      const std::uint8_t* const open = scratch_.open_pixels_from_row(static_cast<std::uint32_t>(tile_row));
      for (int column = from / static_cast<int>(kTile); column <= to / static_cast<int>(kTile) && from <= to; ++column) {
        if (open[column] != 0) return false;
      }
    }
    return true;
  }

  // The line's coverage of each pixel within its reach, joined with what
  // its block covers already, by the pixel rule of stitch_lines.h
  // (line_coverage) in single precision.
  void draw_line(const PicturePoint& a, const PicturePoint& b) {
    const float reach = reach_;
    const float top = std::min(a.y, b.y) - reach, bottom = std::max(a.y, b.y) + reach;
    // The pixels whose centres lie within reach.
    const int first_row = std::max(static_cast<int>(first_row_), ceil_of(top - 0.5f));
    const int last_row = std::min(static_cast<int>(end_row_) - 1, floor_of(bottom - 0.5f));
    if (first_row > last_row) return;
    const float left = std::min(a.x, b.x) - reach, right = std::max(a.x, b.x) + reach;
    const int first_column = std::max(0, ceil_of(left - 0.5f));
    const int last_column = std::min(static_cast<int>(width_) - 1, floor_of(right - 0.5f));
    if (first_column > last_column) return;
    if (all_done(a, b, first_row, last_row, first_column, last_column)) return;

    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    const float inverse2 = length2 > 0 ? 1.0f / length2 : 0.0f;
    const float length = std::sqrt(length2);
    // The band's half-width along a row, where the line is steep enough to
    // narrow it.
    const bool narrows = std::abs(dy) * (right - left) > reach * length * 2;
    const float band = narrows ? reach * length / std::abs(dy) : 0;
    const float slope = narrows ? dx / dy : 0;
    for (int j = first_row; j <= last_row; ++j) {
      const float cy = static_cast<float>(j) + 0.5f;
      float from = left, to = right;
      if (narrows) {
        const float along = a.x + (cy - a.y) * slope;
        from = std::max(from, along - band);
        to = std::min(to, along + band);
      }
      const int first = std::max(first_column, ceil_of(from - 0.5f));
      const int last = std::min(last_column, floor_of(to - 0.5f));
      if (first > last) continue;
      draw_row(static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last), a,
               dx, dy, inverse2);
    }
  }

  void draw_row(std::uint32_t j, std::uint32_t first, std::uint32_t last, const PicturePoint& a, float dx, float dy,
                float inverse2) {
    std::uint16_t* const coverage = scratch_.coverage_row(j);
    const std::uint32_t tile_row = tile_row_of(j);
    std::uint8_t* const open = scratch_.open_pixels_from_row(tile_row);
    std::uint8_t* const touched = scratch_.touched_from_row(tile_row);
    const float outer2 = reach_ * reach_;
    const float ry = static_cast<float>(j) + 0.5f - a.y;
    for (std::uint32_t i = first; i <= last; ++i) {
      const unsigned had = coverage[i];
      if (had >= kCovered) continue;
      const float rx = static_cast<float>(i) + 0.5f - a.x;
      const float t = (rx * dx + ry * dy) * inverse2;
      float distance2;
      if (t <= 0) {
        distance2 = rx * rx + ry * ry;
      } else if (t >= 1) {
        const float qx = rx - dx, qy = ry - dy;
        distance2 = qx * qx + qy * qy;
      } else {
        const float cross = rx * dy - ry * dx;
        distance2 = cross * cross * inverse2;
      }
      if (distance2 >= outer2) continue;
      unsigned cover = 255;
      if (distance2 > inner2_) {
        const float share = std::min(1.0f, reach_ - std::sqrt(distance2));
        cover = static_cast<unsigned>(share * 255.0f + 0.5f);
        if (cover == 0) continue;
      }
      const unsigned now = had + ((kWhole - had) * cover + 127) / 255;
      coverage[i] = static_cast<std::uint16_t>(now);
      const std::uint32_t column = i / kTile;
      if (now >= kCovered) --open[column];
      if (touched[column] == 0) {
        touched[column] = 1;
        touched_list_[touched_count_++] = tile_row * scratch_.tiles_across() + column;
      }
    }
  }

  // Lays the block drawn since the last under what is drawn, in `color`,
  // tile by tile of those it touched, and clears its coverage; a pixel that
  // it settles stays covered, for the blocks under it.
  void lay_block(PictureColor color) {
    const std::uint32_t tiles = scratch_.tiles_across();
    for (std::size_t k = 0; k < touched_count_; ++k) {
      const std::uint32_t tile_row = touched_list_[k] / tiles, column = touched_list_[k] % tiles;
      scratch_.touched_from_row(tile_row)[column] = 0;
      std::uint8_t& open = scratch_.open_pixels_from_row(tile_row)[column];
      const std::uint32_t row_end = std::min(end_row_, tile_row + kTile);
      const std::uint32_t first = column * kTile, end = std::min(width_, first + kTile);
      for (std::uint32_t j = tile_row; j < row_end; ++j) {
        std::uint16_t* const coverage = scratch_.coverage_row(j);
        std::uint8_t* const row = rgba_ + std::size_t{j} * width_ * 4;
        for (std::uint32_t i = first; i < end; ++i) {
          const unsigned cover = coverage[i];
          if (cover == 0) continue;
          std::uint8_t* const pixel = row + std::size_t{i} * 4;
          const unsigned alpha = pixel[3];
          if (alpha == kOpaque) continue;
          lay_under(pixel, color, cover >= kCovered ? kWhole : cover);
          if (cover >= kCovered) continue;  // counted when it was covered
          if (pixel[3] == kOpaque) {
            coverage[i] = kWhole;
            --open;
          } else {
            coverage[i] = 0;
          }
        }
      }
    }
    touched_count_ = 0;
  }

  // Lays `color` at `cover` (in 65535ths) under the premultiplied pixel.
  static void lay_under(std::uint8_t* pixel, PictureColor color, unsigned cover) {
    const std::uint64_t share = std::uint64_t{cover} * (kOpaque - pixel[3]);  // in 65535 x 255ths
    constexpr std::uint64_t kUnit = std::uint64_t{kWhole} * 255;
    const auto add = [&](std::uint8_t& channel, unsigned value) {
      channel = static_cast<std::uint8_t>(std::min<std::uint64_t>(kOpaque, channel + (value * share + kUnit / 2) / kUnit));
    };
    add(pixel[0], color.red);
    add(pixel[1], color.green);
    add(pixel[2], color.blue);
    add(pixel[3], kOpaque);
  }

  LineRasterScratch& scratch_;
  const std::uint32_t width_;
  const std::uint32_t first_row_;
  const std::uint32_t end_row_;
  std::uint8_t* const rgba_;
  const float reach_;
  const float inner2_;  // within this squared distance a line covers a pixel whole; -1 for none
  std::uint32_t* const touched_list_;
  std::size_t touched_count_ = 0;
};

}  // namespace

void draw_line_rows(const LineRasterInput& input, LineRasterScratch& scratch, std::uint32_t first_row,
                    std::uint32_t end_row, std::uint8_t* rgba) {
  end_row = std::min(end_row, scratch.height());
  if (first_row >= end_row) return;
  BandRaster band(input, scratch, first_row, end_row, rgba);
  band.draw(*input.lines, *input.colors);
}

}  // namespace naldrix

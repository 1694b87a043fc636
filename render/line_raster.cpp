#include "render/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace naldrix {

Refusal LineRasterScratch::allocate(std::uint32_t width, std::uint32_t height, Memory& memory) {
  width_ = width;
  height_ = height;
  coverage_ = OwnedBytes::allocate(memory, std::size_t{width} * height);
  spans_ = OwnedBytes::allocate(memory, std::size_t{height} * 2 * sizeof(std::uint16_t));
  tiles_ = OwnedBytes::allocate(memory, std::size_t{height} * tiles_across());
  if (coverage_.empty() || spans_.empty() || tiles_.empty()) return Refusal::out_of_memory;
  return Refusal::none;
}

namespace {

constexpr std::uint32_t kTile = LineRasterScratch::kTileSide;
constexpr unsigned kFull = 255;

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
        inner_(static_cast<float>(input.placement.half_width - 0.5)) {
    std::memset(scratch_.coverage_row(first_row), 0, std::size_t{end_row - first_row} * width_);
    std::memset(rgba_ + std::size_t{first_row} * width_ * 4, 0, std::size_t{end_row - first_row} * width_ * 4);
    std::fill(scratch_.span_first() + first_row, scratch_.span_first() + end_row, std::uint16_t{0xFFFF});
    std::fill(scratch_.span_last() + first_row, scratch_.span_last() + end_row, std::uint16_t{0});
    for (std::uint32_t row = first_row; row < end_row; row += kTile) {
      std::memset(scratch_.tiles_from_row(row), 0, scratch_.tiles_across());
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
  // The count of a tile's pixels: tiles at the right and at the band's end
  // hold fewer.
  unsigned tile_pixels(std::uint32_t tile_row, std::uint32_t tile_column) const {
    return std::min(kTile, end_row_ - tile_row) * std::min(kTile, width_ - tile_column * kTile);
  }
  std::uint32_t tile_row_of(std::uint32_t row) const { return first_row_ + (row - first_row_) / kTile * kTile; }

  // Whether every pixel of the rows and columns given is settled or
  // covered.
  bool all_done(std::uint32_t first_row, std::uint32_t last_row, std::uint32_t first_column,
                std::uint32_t last_column) const {
    for (std::uint32_t tile_row = tile_row_of(first_row); tile_row <= last_row; tile_row += kTile) {
      const std::uint8_t* const tiles = scratch_.tiles_from_row(tile_row);
      for (std::uint32_t column = first_column / kTile; column <= last_column / kTile; ++column) {
        if (tiles[column] != tile_pixels(tile_row, column)) return false;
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
    const float left = std::min(a.x, b.x) - reach, right = std::max(a.x, b.x) + reach;
    // The pixels whose centres lie within reach.
    const float first_j = std::max(static_cast<float>(first_row_), std::ceil(top - 0.5f));
    const float last_j = std::min(static_cast<float>(end_row_) - 1, std::floor(bottom - 0.5f));
    if (first_j > last_j) return;
    const float first_i = std::max(0.0f, std::ceil(left - 0.5f));
    const float last_i = std::min(static_cast<float>(width_) - 1, std::floor(right - 0.5f));
    if (first_i > last_i) return;
    const auto row_from = static_cast<std::uint32_t>(first_j), row_to = static_cast<std::uint32_t>(last_j);
    const auto column_from = static_cast<std::uint32_t>(first_i), column_to = static_cast<std::uint32_t>(last_i);
    if (all_done(row_from, row_to, column_from, column_to)) return;

    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    const float inverse2 = length2 > 0 ? 1.0f / length2 : 0.0f;
    const float outer2 = reach * reach;
    const float inner2 = inner_ >= 0 ? inner_ * inner_ : -1.0f;
    const float length = std::sqrt(length2);
    // The band's half-width along a row, where the line is steep enough to
    // narrow it.
    const bool narrows = std::abs(dy) * (right - left) > reach * length * 2;
    const float band = narrows ? reach * length / std::abs(dy) : 0;
    const float slope = narrows ? dx / dy : 0;
    for (std::uint32_t j = row_from; j <= row_to; ++j) {
      const float cy = static_cast<float>(j) + 0.5f;
      float from = left, to = right;
      if (narrows) {
        const float along = a.x + (cy - a.y) * slope;
        from = std::max(from, along - band);
        to = std::min(to, along + band);
      }
      const float fi = std::max(static_cast<float>(column_from), std::ceil(from - 0.5f));
      const float li = std::min(static_cast<float>(column_to), std::floor(to - 0.5f));
      if (fi > li) continue;
      draw_row(j, static_cast<std::uint32_t>(fi), static_cast<std::uint32_t>(li), a, dx, dy, inverse2, outer2, inner2);
    }
  }

  void draw_row(std::uint32_t j, std::uint32_t first, std::uint32_t last, const PicturePoint& a, float dx, float dy,
                float inverse2, float outer2, float inner2) {
    std::uint8_t* const coverage = scratch_.coverage_row(j);
    std::uint8_t* const tiles = scratch_.tiles_from_row(tile_row_of(j));
    const float cy = static_cast<float>(j) + 0.5f;
    const float ry = cy - a.y;
    std::uint32_t touched_first = last + 1, touched_last = 0;
    for (std::uint32_t i = first; i <= last; ++i) {
      const unsigned had = coverage[i];
      if (had == kFull) continue;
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
      unsigned cover = kFull;
      if (distance2 > inner2) {
        const float share = std::min(1.0f, reach_ - std::sqrt(distance2));
        cover = static_cast<unsigned>(share * 255.0f + 0.5f);
        if (cover == 0) continue;
      }
      const unsigned now = had + ((kFull - had) * cover + 127) / 255;
      coverage[i] = static_cast<std::uint8_t>(now);
      if (now == kFull) ++tiles[i / kTile];
      touched_first = std::min(touched_first, i);
      touched_last = i;
    }
    if (touched_first > touched_last) return;
    std::uint16_t& span_first = scratch_.span_first()[j];
    std::uint16_t& span_last = scratch_.span_last()[j];
    span_first = std::min<std::uint16_t>(span_first, static_cast<std::uint16_t>(touched_first));
    span_last = std::max<std::uint16_t>(span_last, static_cast<std::uint16_t>(touched_last));
  }

  // Lays the block drawn since the last under what is drawn, in `color`,
  // and clears its coverage; a pixel that it settles stays covered, for
  // the blocks under it.
  void lay_block(PictureColor color) {
    for (std::uint32_t j = first_row_; j < end_row_; ++j) {
      std::uint16_t& span_first = scratch_.span_first()[j];
      std::uint16_t& span_last = scratch_.span_last()[j];
      if (span_first > span_last) continue;
      std::uint8_t* const coverage = scratch_.coverage_row(j);
      std::uint8_t* const tiles = scratch_.tiles_from_row(tile_row_of(j));
      std::uint8_t* const row = rgba_ + std::size_t{j} * width_ * 4;
      for (std::uint32_t i = span_first; i <= span_last; ++i) {
        const unsigned cover = coverage[i];
        if (cover == 0) continue;
        std::uint8_t* const pixel = row + std::size_t{i} * 4;
        const unsigned alpha = pixel[3];
        if (alpha == kFull) continue;
        const unsigned share = cover * (kFull - alpha);  // in 255²ths
        pixel[0] = static_cast<std::uint8_t>(std::min(kFull, pixel[0] + (color.red * share + 32512) / 65025));
        pixel[1] = static_cast<std::uint8_t>(std::min(kFull, pixel[1] + (color.green * share + 32512) / 65025));
        pixel[2] = static_cast<std::uint8_t>(std::min(kFull, pixel[2] + (color.blue * share + 32512) / 65025));
        const unsigned now = std::min(kFull, alpha + (share + 127) / 255);
        pixel[3] = static_cast<std::uint8_t>(now);
        if (cover == kFull) continue;  // counted when it was covered
        if (now == kFull) {
          coverage[i] = kFull;
          ++tiles[i / kTile];
        } else {
          coverage[i] = 0;
        }
      }
      span_first = 0xFFFF;
      span_last = 0;
    }
  }

  LineRasterScratch& scratch_;
  const std::uint32_t width_;
  const std::uint32_t first_row_;
  const std::uint32_t end_row_;
  std::uint8_t* const rgba_;
  const float reach_;
  const float inner_;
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

#include "render/line_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "pec/vector_code.h"

namespace naldrix {

Refusal LineRasterScratch::allocate(std::uint32_t width, std::uint32_t rows, Memory& memory) {
  width_ = width;
  rows_ = std::max(rows, kTileSide);
  const std::size_t tiles = std::size_t{(rows_ + kTileSide - 1) / kTileSide} * tiles_across();
  light_ = OwnedBytes::allocate(memory, std::size_t{light_stride()} * rows_ * sizeof(float));
  picture_ = OwnedBytes::allocate(memory, std::size_t{width} * rows_ * 4 * sizeof(std::uint16_t));
  open_ = OwnedBytes::allocate(memory, tiles);
  touched_ = OwnedBytes::allocate(memory, tiles * sizeof(std::uint64_t));
  // One more than the tiles: the vector code writes the next entry before
  // it knows whether it is one.
  touched_list_ = OwnedBytes::allocate(memory, (tiles + 1) * sizeof(std::uint32_t));
  reached_ = OwnedBytes::allocate(memory, tiles);
  if (light_.empty() || picture_.empty() || open_.empty() || touched_.empty() || touched_list_.empty() ||
      reached_.empty()) {
    return Refusal::out_of_memory;
  }
  return Refusal::none;
}

namespace {

constexpr int kTile = static_cast<int>(LineRasterScratch::kTileSide);
// A block's coverage of a pixel, in 65535ths, and the light its lines let
// through: from kCoveredLight down the pixel counts as covered whole, less
// than half a 255th is missing.
constexpr unsigned kWhole = 65535;
constexpr float kCoveredLight = 128.0f / kWhole;
// A pixel lets nothing more through from kSettled on: less than half a
// 255th of its light is left.
constexpr unsigned kSettled = kWhole - 128;
// A run's lines are passed this many at a time where every pixel near them
// is settled or covered.
constexpr std::uint32_t kLinesAtATime = 8;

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
        width_(static_cast<int>(scratch.width())),
        first_row_(static_cast<int>(first_row)),
        end_row_(static_cast<int>(end_row)),
        tiles_across_(static_cast<int>(scratch.tiles_across())),
        rgba_(rgba),
        reach_(static_cast<float>(input.placement.reach())),
        touched_list_(scratch.touched_list()) {
    const std::size_t rows = end_row - first_row;
    std::memset(rgba_ + std::size_t{first_row} * scratch.width() * 4, 0, rows * scratch.width() * 4);
    // The tiles' pixels within the band.
    for (int tile_row = 0; tile_row < end_row_ - first_row_; tile_row += kTile) {
      const int tile_rows = std::min(kTile, end_row_ - first_row_ - tile_row);
      std::uint8_t* const open = scratch_.open_pixels_of(static_cast<std::uint32_t>(tile_row));
      for (int column = 0; column < tiles_across_; ++column) {
        open[column] = static_cast<std::uint8_t>(tile_rows * std::min(kTile, width_ - column * kTile));
      }
      std::fill_n(scratch_.touched_of(static_cast<std::uint32_t>(tile_row)), tiles_across_, std::uint64_t{0});
      std::memset(scratch_.reached_of(static_cast<std::uint32_t>(tile_row)), 0, static_cast<std::size_t>(tiles_across_));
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
      draw_run(points.data() + run.first, run.count);
    }
    if (drawing) lay_block(colors.of(static_cast<std::size_t>(block)));
    // The tiles that a line reached; the others stay clear.
    for (int tile_row = 0; tile_row < end_row_ - first_row_; tile_row += kTile) {
      const std::uint8_t* const reached = scratch_.reached_of(static_cast<std::uint32_t>(tile_row));
      const int rows = std::min(kTile, end_row_ - first_row_ - tile_row);
      for (int column = 0; column < tiles_across_; ++column) {
        if (reached[column] == 0) continue;
        const int columns = std::min(kTile, width_ - column * kTile);
        for (int j = tile_row; j < tile_row + rows; ++j) {
          const std::uint16_t* from = scratch_.picture_row(static_cast<std::uint32_t>(j)) + column * kTile * 4;
          std::uint8_t* to = rgba_ + (std::size_t(first_row_ + j) * std::size_t(width_) + std::size_t(column * kTile)) * 4;
          for (int i = 0; i < columns; ++i, from += 4, to += 4) straight_pixel(from, to);
        }
      }
    }
  }

 private:
  // A row of the picture as the band's scratch counts it.
  std::uint32_t local(int row) const { return static_cast<std::uint32_t>(row - first_row_); }
  int tile_row_of(int row) const { return first_row_ + (row - first_row_) / kTile * kTile; }

  // The straight 8-bit pixel of a premultiplied one in 65535ths; an opaque
  // one, most of a dense design's, by a constant divisor, which takes no
  // division.
  static void straight_pixel(const std::uint16_t* from, std::uint8_t* to) {
    const std::uint32_t alpha = from[3];
    to[3] = static_cast<std::uint8_t>((alpha + 128) / 257);
    if (to[3] == 0) {
      to[0] = to[1] = to[2] = 0;
      return;
    }
    if (alpha == kWhole) {
      for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>((from[c] * 255u + kWhole / 2) / kWhole);
      return;
    }
    for (int c = 0; c < 3; ++c) {
      to[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (from[c] * 255u + alpha / 2) / alpha));
    }
  }

  // The lines of a run from the last to the first, a few at a time: those
  // over pixels all settled or covered are passed together.
  void draw_run(const PicturePoint* p, std::uint32_t count) {
    for (std::uint32_t end = count; end > 1;) {
      const std::uint32_t begin = end > kLinesAtATime + 1 ? end - kLinesAtATime - 1 : 0;
      float left = p[begin].x, right = left, top = p[begin].y, bottom = top;
      for (std::uint32_t k = begin + 1; k < end; ++k) {
        left = std::min(left, p[k].x);
        right = std::max(right, p[k].x);
        top = std::min(top, p[k].y);
        bottom = std::max(bottom, p[k].y);
      }
      if (!box_done(left, top, right, bottom)) {
        for (std::uint32_t k = end - 1; k > begin; --k) draw_line(p[k - 1], p[k]);
      }
      end = begin + 1;
    }
  }

  // The rows and columns of the pixels whose centres lie within reach of
  // the box, in the band and the picture; false for none.
  bool pixels_near(float left, float top, float right, float bottom, int& first_row, int& last_row, int& first_column,
                   int& last_column) const {
    first_row = std::max(first_row_, ceil_of(top - reach_ - 0.5f));
    last_row = std::min(end_row_ - 1, floor_of(bottom + reach_ - 0.5f));
    first_column = std::max(0, ceil_of(left - reach_ - 0.5f));
    last_column = std::min(width_ - 1, floor_of(right + reach_ - 0.5f));
    return first_row <= last_row && first_column <= last_column;
  }

  // Whether every tile under the pixels within reach of the box is settled
  // or covered.
  bool box_done(float left, float top, float right, float bottom) const {
    int first_row, last_row, first_column, last_column;
    if (!pixels_near(left, top, right, bottom, first_row, last_row, first_column, last_column)) return true;
    return rows_done(first_row, last_row, first_column, last_column);
  }

  // Whether every tile under the rows and columns given is settled or
  // covered.
  bool rows_done(int first_row, int last_row, int first_column, int last_column) const {
    for (int row = tile_row_of(first_row); row <= last_row; row += kTile) {
      if (!tiles_done(row, first_column, last_column)) return false;
    }
    return true;
  }

  bool tiles_done(int row, int first_column, int last_column) const {
    const std::uint8_t* const open = scratch_.open_pixels_of(local(row));
    for (int column = first_column / kTile; column <= last_column / kTile; ++column) {
      if (open[column] != 0) return false;
    }
    return true;
  }

  // Clears the pixels of the tiles that a line reaches for the first time,
  // in the row of tiles of `row`, from the columns given to the last.
  void reach_tiles(int row, int first_column, int last_column) {
    std::uint8_t* const reached = scratch_.reached_of(local(row));
    for (int column = first_column / kTile; column <= last_column / kTile; ++column) {
      if (reached[column] != 0) continue;
      reached[column] = 1;
      const int tile_row = static_cast<int>(local(row)) / kTile * kTile;
      const int rows = std::min(kTile, end_row_ - first_row_ - tile_row);
      for (int j = tile_row; j < tile_row + rows; ++j) {
        // The pixels past the picture's width count as covered.
        float* const light = scratch_.light_row(static_cast<std::uint32_t>(j)) + column * kTile;
        const int inside = std::min(kTile, width_ - column * kTile);
        std::fill_n(light, inside, 1.0f);
        std::fill_n(light + inside, kTile - inside, 0.0f);
        std::fill_n(scratch_.picture_row(static_cast<std::uint32_t>(j)) + column * kTile * 4,
                    std::min(kTile, width_ - column * kTile) * 4, std::uint16_t{0});
      }
    }
  }

  // The line's coverage of each pixel within its reach, joined with what
  // its block covers already, by the pixel rule of stitch_lines.h
  // (exact_line_coverage) in single precision: row of tiles by row of tiles,
  // passing those where the line lies over tiles all settled or covered.
  void draw_line(const PicturePoint& a, const PicturePoint& b) {
    const float reach = reach_;
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    int first_row, last_row, first_column, last_column;
    if (!pixels_near(left, top, right, bottom, first_row, last_row, first_column, last_column)) return;
    // A short line's box lies in a tile or two: told before anything is
    // weighed.
    if (last_row - first_row < kTile && last_column - first_column < kTile &&
        rows_done(first_row, last_row, first_column, last_column)) {
      return;
    }
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    const float inverse2 = length2 > 0 ? 1.0f / length2 : 0.0f;
    const float length = std::sqrt(length2);
    // The band's half-width along a row, where the line is steep enough to
    // narrow it.
    const bool narrows = std::abs(dy) * (right - left + 2 * reach) > reach * length * 2;
    const float band = narrows ? reach * length / std::abs(dy) : 0;
    const float slope = dy != 0 ? dx / dy : 0;
    const WeighedLine weighed(a, dx, dy, inverse2, reach);
    for (int tile_row = tile_row_of(first_row); tile_row <= last_row; tile_row += kTile) {
      const int from_row = std::max(tile_row, first_row), to_row = std::min(tile_row + kTile - 1, last_row);
      // The columns within reach of the part of the line across these rows.
      float from_x = left, to_x = right;
      if (dy != 0) {
        const float y0 = std::clamp(static_cast<float>(from_row) + 0.5f - reach, top, bottom);
        const float y1 = std::clamp(static_cast<float>(to_row) + 0.5f + reach, top, bottom);
        const float x0 = a.x + (y0 - a.y) * slope, x1 = a.x + (y1 - a.y) * slope;
        from_x = std::min(x0, x1);
        to_x = std::max(x0, x1);
      }
      const int from_column = std::max(first_column, ceil_of(from_x - reach - 0.5f));
      const int to_column = std::min(last_column, floor_of(to_x + reach - 0.5f));
      if (from_column > to_column || tiles_done(tile_row, from_column, to_column)) continue;
      reach_tiles(tile_row, from_column, to_column);
      for (int j = from_row; j <= to_row; ++j) {
        const float cy = static_cast<float>(j) + 0.5f;
        float from = left - reach, to = right + reach;
        if (narrows) {
          const float along = a.x + (cy - a.y) * slope;
          from = std::max(from, along - band);
          to = std::min(to, along + band);
        }
        const int first = std::max(from_column, ceil_of(from - 0.5f));
        const int last = std::min(to_column, floor_of(to - 0.5f));
        if (first <= last) draw_row(j, first, last, weighed);
      }
    }
  }

  // What each row of a line weighs its pixels by: the line from `a` by
  // (dx, dy), 1 / (dx² + dy²), the reach; in vector registers too.
  struct WeighedLine {
    WeighedLine(const PicturePoint& from, float line_dx, float line_dy, float line_inverse2, float line_reach)
        : a(from), dx(line_dx), dy(line_dy), inverse2(line_inverse2), reach(line_reach) {}
    PicturePoint a;
    float dx, dy, inverse2, reach;
#if NALDRIX_SSE2
    __m128 vdx = _mm_set1_ps(dx), vdy = _mm_set1_ps(dy);
    // dx / (dx² + dy²): a pixel's projection on the line, less the row's
    // part, is its x from `a` by this.
    __m128 along_x = _mm_set1_ps(dx * inverse2);
    __m128 vreach = _mm_set1_ps(reach);
    __m128 centre_x = _mm_set1_ps(a.x - 0.5f);
#endif
  };

  // The pixels from first to last of row j: the nearest point of the line
  // by its clamped projection, the line's share of the pixel clamped to 0
  // and 1 (whole within half a thread less half a pixel, none from half a
  // pixel beyond half a thread), taken from the light that the block lets
  // through unless it is covered whole already. Four pixels at a time from
  // a fourth one on where the vector code is built (draw_row_one_by_one,
  // its twin, elsewhere), the same shares.
  void draw_row(int j, int first, int last, const WeighedLine& line) {
#if NALDRIX_SSE2
    draw_row_four_at_a_time(j, first, last, line);
#else
    draw_row_one_by_one(j, first, last, line);
#endif
  }

  void draw_row_one_by_one(int j, int first, int last, const WeighedLine& line) {
    float* const light = scratch_.light_row(local(j));
    const float ry = static_cast<float>(j) + 0.5f - line.a.y;
    const float along_row = ry * line.dy * line.inverse2;
    const float along_x = line.dx * line.inverse2;
    for (int column = first / kTile; column <= last / kTile; ++column) {
      const int from = std::max(first, column * kTile), to = std::min(last, column * kTile + kTile - 1);
      unsigned bits = 0, newly_covered = 0;
      for (int i = from; i <= to; ++i) {
        const float had = light[i];
        if (had <= kCoveredLight) continue;
        const float rx = static_cast<float>(i) + 0.5f - line.a.x;
        const float t = std::clamp(rx * along_x + along_row, 0.0f, 1.0f);
        const float qx = rx - t * line.dx, qy = ry - t * line.dy;
        const float share = std::min(line.reach - std::sqrt(qx * qx + qy * qy), 1.0f);
        if (!(share > 0)) continue;
        const float now = had - had * share;
        light[i] = now;
        newly_covered += now <= kCoveredLight ? 1 : 0;
        bits |= 1u << (i - column * kTile);
      }
      mark_touched(j, column, bits, newly_covered);
    }
  }

#if NALDRIX_SSE2
  // The pixels of the row's groups of four that hold first to last: those
  // before first and after last lie beyond the line's reach, and those past
  // the picture's width are held covered (reach_tiles), so that no lane
  // needs a test of its own.
  void draw_row_four_at_a_time(int j, int first, int last, const WeighedLine& line) {
    float* const light = scratch_.light_row(local(j));
    const float ry_scalar = static_cast<float>(j) + 0.5f - line.a.y;
    const __m128 ry = _mm_set1_ps(ry_scalar);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 covered = _mm_set1_ps(kCoveredLight);
    // The projection's part that the row gives, the same for each pixel.
    const __m128 along_row = _mm_set1_ps(ry_scalar * line.dy * line.inverse2);
    const __m128 qy_row = ry;
    const int start = first & ~3;
    __m128 rx = _mm_sub_ps(_mm_add_ps(_mm_set1_ps(static_cast<float>(start)), _mm_setr_ps(0, 1, 2, 3)), line.centre_x);
    std::uint8_t* const open = scratch_.open_pixels_of(local(j));
    std::uint64_t* const touched = scratch_.touched_of(local(j));
    const int shift_row = static_cast<int>(local(j) % kTile) * kTile;
    const std::uint32_t tile_row_first = local(j) / kTile * static_cast<std::uint32_t>(tiles_across_);
    const auto weigh = [&](int group, __m128 x) {
      const __m128 had = _mm_loadu_ps(light + group);
      const __m128 wanted = _mm_cmpgt_ps(had, covered);
      const __m128 t = _mm_min_ps(one, _mm_max_ps(zero, _mm_add_ps(_mm_mul_ps(x, line.along_x), along_row)));
      const __m128 qx = _mm_sub_ps(x, _mm_mul_ps(t, line.vdx)), qy = _mm_sub_ps(qy_row, _mm_mul_ps(t, line.vdy));
      const __m128 share =
          _mm_min_ps(one, _mm_sub_ps(line.vreach, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy)))));
      const __m128 drawn = _mm_and_ps(wanted, _mm_cmpgt_ps(share, zero));
      const auto drawn_lanes = static_cast<unsigned>(_mm_movemask_ps(drawn));
      const __m128 now = _mm_sub_ps(had, _mm_mul_ps(had, _mm_and_ps(drawn, share)));
      _mm_storeu_ps(light + group, now);
      const auto covered_lanes = static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(drawn, _mm_cmple_ps(now, covered))));
      // The group lies in one tile, in its left or right half.
      const int column = group / kTile, shift = group % kTile;
      // Without a branch, which the groups' pixels would mispredict often:
      // the tile is listed when this group is the first to touch it.
      std::uint64_t& bits = touched[column];
      touched_list_[touched_count_] = static_cast<std::uint32_t>(tile_row_first + column);
      touched_count_ += (bits == 0) & (drawn_lanes != 0);
      bits |= std::uint64_t{drawn_lanes << shift} << shift_row;
      open[column] = static_cast<std::uint8_t>(open[column] - kLanesSet[covered_lanes]);
    };
    const __m128 four = _mm_set1_ps(4.0f);
    for (int group = start; group <= last; group += 4, rx = _mm_add_ps(rx, four)) weigh(group, rx);
  }

  // The lanes set in each of the sixteen masks of four.
  static constexpr std::uint8_t kLanesSet[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
#endif

  // Tells the tile of row j and `column` the pixels of the row that the
  // block touched (bits 0 to 7) and how many of them it covered.
  void mark_touched(int j, int column, unsigned bits, unsigned newly_covered) {
    if (bits == 0) return;
    std::uint8_t& open = scratch_.open_pixels_of(local(j))[column];
    open = static_cast<std::uint8_t>(open - newly_covered);
    std::uint64_t& touched = scratch_.touched_of(local(j))[column];
    if (touched == 0) {
      touched_list_[touched_count_++] = static_cast<std::uint32_t>(local(j) / kTile * tiles_across_ + column);
    }
    touched |= std::uint64_t{bits} << (local(j) % kTile * kTile);
  }

  // Lays the block drawn since the last under what is drawn, in `color`,
  // pixel by pixel of those it touched, and clears its light; a pixel that
  // it settles lets no light through from then on, for the blocks under it.
  // (A settled pixel is never drawn again, and so never touched.) No branch
  // on a pixel: those of a tile would mispredict it as often as not.
  void lay_block(PictureColor color) {
#if NALDRIX_SSE2
    const __m128 full = _mm_setr_ps(color.red * 257.0f, color.green * 257.0f, color.blue * 257.0f, 255.0f * 257.0f);
#endif
    for (std::size_t k = 0; k < touched_count_; ++k) {
      const std::uint32_t tile = touched_list_[k];
      const auto tile_row = tile / static_cast<std::uint32_t>(tiles_across_) * kTile;
      const auto column = tile % static_cast<std::uint32_t>(tiles_across_) * kTile;
      std::uint64_t& bits = scratch_.touched()[tile];
      unsigned open = scratch_.open_pixels()[tile];
      for (std::uint64_t left = bits; left != 0; left &= left - 1) {
        const auto bit = static_cast<unsigned>(std::countr_zero(left));
        const std::uint32_t j = tile_row + bit / kTile, i = column + bit % kTile;
        float& light = scratch_.light_row(j)[i];
        std::uint16_t* const pixel = scratch_.picture_row(j) + std::size_t{i} * 4;
        // Covered whole, the pixel is settled, and was counted then.
        const bool covered = light <= kCoveredLight;
        const unsigned cover = covered ? kWhole : static_cast<unsigned>((1.0f - light) * kWhole + 0.5f);
#if NALDRIX_SSE2
        lay_under_four_at_a_time(pixel, full, cover);
#else
        lay_under(pixel, color, cover);
#endif
        const bool settled = pixel[3] >= kSettled;
        open -= settled && !covered ? 1 : 0;
        light = settled ? 0.0f : 1.0f;
      }
      scratch_.open_pixels()[tile] = static_cast<std::uint8_t>(open);
      bits = 0;
    }
    touched_count_ = 0;
  }

  // Lays `color` at `cover` (in 65535ths) under the premultiplied pixel, in
  // 65535ths too.
  static void lay_under(std::uint16_t* pixel, PictureColor color, unsigned cover) {
    // The light left through the pixel that the thread takes, in 65535²ths.
    const std::uint64_t share = std::uint64_t{cover} * (kWhole - pixel[3]);
    constexpr std::uint64_t kUnit = std::uint64_t{kWhole} * kWhole;
    const auto add = [share](std::uint16_t& channel, std::uint64_t full) {
      channel = static_cast<std::uint16_t>(std::min<std::uint64_t>(kWhole, channel + (full * share + kUnit / 2) / kUnit));
    };
    add(pixel[0], std::uint64_t{color.red} * 257);
    add(pixel[1], std::uint64_t{color.green} * 257);
    add(pixel[2], std::uint64_t{color.blue} * 257);
    add(pixel[3], std::uint64_t{255} * 257);
  }

#if NALDRIX_SSE2
  // The same, the four channels at once in single precision (`full`: the
  // color's channels and alpha in 65535ths), each share rounded as there.
  static void lay_under_four_at_a_time(std::uint16_t* pixel, __m128 full, unsigned cover) {
    constexpr float kUnit = static_cast<float>(kWhole) * static_cast<float>(kWhole);
    const float share = static_cast<float>(cover) * static_cast<float>(kWhole - pixel[3]) * (1.0f / kUnit);
    const __m128i had =
        _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel)), _mm_setzero_si128());
    const __m128 now = _mm_min_ps(
        _mm_set1_ps(static_cast<float>(kWhole)),
        _mm_add_ps(_mm_cvtepi32_ps(had), _mm_add_ps(_mm_mul_ps(full, _mm_set1_ps(share)), _mm_set1_ps(0.5f))));
    // Four 16-bit lanes from four 32-bit ones up to 65535, through the
    // signed packing.
    const __m128i sign = _mm_set1_epi32(0x8000);
    const __m128i shifted = _mm_sub_epi32(_mm_cvttps_epi32(now), sign);
    const __m128i packed =
        _mm_xor_si128(_mm_packs_epi32(shifted, shifted), _mm_set1_epi16(static_cast<short>(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), packed);
  }
#endif

  LineRasterScratch& scratch_;
  const int width_;
  const int first_row_;
  const int end_row_;
  const int tiles_across_;
  std::uint8_t* const rgba_;
  const float reach_;
  std::uint32_t* const touched_list_;
  std::size_t touched_count_ = 0;
};

}  // namespace

void draw_line_rows(const LineRasterInput& input, LineRasterScratch& scratch, std::uint32_t first_row,
                    std::uint32_t end_row, std::uint8_t* rgba) {
  end_row = std::min(end_row, input.height);
  for (std::uint32_t row = first_row; row < end_row; row += scratch.rows()) {
    BandRaster band(input, scratch, row, std::min(end_row, row + scratch.rows()), rgba);
    band.draw(*input.lines, *input.colors);
  }
}

}  // namespace naldrix

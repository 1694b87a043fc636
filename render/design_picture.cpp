// The picture of a design: one walk for the bounds of the sewn stitches,
// one that draws each stitch's line over the pixels near it, row by row.

#include "render/design_picture.h"

#include <array>
#include <cmath>
#include <cstring>

#include "naldrix_drawing.h"
#include "pec/pec_image.h"
#include "pec/stitch_walk.h"
#include "render/stitch_lines.h"

namespace naldrix {

namespace {

bool sews(const WalkedStitch& stitch) { return (stitch.flags & design_flag::moves) == 0; }

// 1 to kMaxPictureSide pixels each way.
bool is_picture_size(std::uint32_t width, std::uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// Calls line(color_block, x0, y0, x1, y1) for every sewn stitch, from where
// the record before it ended; nothing when the stream runs off the image.
template <typename Line>
bool walk_sewn_lines(const PecBytes& bytes, Line&& line) {
  std::int64_t x = 0, y = 0;
  const auto end = walk_pec_stitches(bytes, [&](const WalkedStitch& stitch) {
    if (sews(stitch)) line(stitch.color_block, x, y, stitch.x, stitch.y);
    x = stitch.x;
    y = stitch.y;
  });
  return end.has_value();
}

// Draws one line over the pixels within reach of it: in each row, the
// columns where the band of the line's reach crosses the row, within the
// line's box.
// Returns the number of pixels it weighed.
std::uint64_t draw_line(std::uint8_t* pixels, std::uint32_t width, std::uint32_t first_row, std::uint32_t end_row,
                        const PictureLine& line, double half_width, double reach, PictureColor color) {
  const double x1 = line.x0 + line.dx, y1 = line.y0 + line.dy;
  const double left = std::min(line.x0, x1) - reach, right = std::max(line.x0, x1) + reach;
  const double top = std::min(line.y0, y1) - reach, bottom = std::max(line.y0, y1) + reach;
  const double last_row = static_cast<double>(end_row) - 1, last_column = static_cast<double>(width) - 1;
  // The pixels whose centres (i + 0.5, j + 0.5) lie within reach: any
  // other gets nothing of the line.
  const double first_j = std::max(static_cast<double>(first_row), std::ceil(top - 0.5));
  const double last_j = std::min(last_row, std::floor(bottom - 0.5));
  if (first_j > last_j) return 0;
  std::uint64_t weighed = 0;
  const double dx = line.dx, dy = line.dy;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The band's half-width along a row, where the line is steep enough to
  // narrow it.
  const bool narrows = std::abs(dy) * (right - left) > reach * length * 2;
  const double band = narrows ? reach * length / std::abs(dy) : 0;
  const double slope = narrows ? dx / dy : 0;  // x along the line for each row down
  for (auto j = static_cast<std::uint32_t>(first_j); j <= static_cast<std::uint32_t>(last_j); ++j) {
    const double cy = j + 0.5;
    double from = left, to = right;
    if (narrows) {
      const double along = line.x0 + (cy - line.y0) * slope;
      from = std::max(from, along - band);
      to = std::min(to, along + band);
    }
    const double first_i = std::max(0.0, std::ceil(from - 0.5));
    const double last_i = std::min(last_column, std::floor(to - 0.5));
    if (first_i > last_i) continue;
    weighed += static_cast<std::uint64_t>(last_i - first_i) + 1;
    std::uint8_t* const row = pixels + std::size_t{j} * width * 4;
    for (auto i = static_cast<std::uint32_t>(first_i); i <= static_cast<std::uint32_t>(last_i); ++i) {
      const unsigned coverage = line_coverage(line, half_width, i + 0.5, cy);
      if (coverage != 0) lay_thread(row + std::size_t{i} * 4, color, coverage);
    }
  }
  return weighed;
}

}  // namespace

Refusal plan_picture(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, PicturePlan& plan) {
  if (!is_picture_size(width, height)) return Refusal::count_too_large;
  const auto image = PecView::of(pec_image);
  if (!image) return Refusal::too_short;
  StitchBounds bounds;
  if (!walk_sewn_lines(image->bytes(), [&](std::size_t, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                           std::int64_t y1) {
        bounds.take(x0, y0);
        bounds.take(x1, y1);
      })) {
    return Refusal::no_end_mark;
  }
  plan.pec_image = pec_image;
  plan.width = width;
  plan.height = height;
  plan.placement = place_picture(bounds, width, height);
  plan.colors = BlockColors(image->color_list());
  plan.work_limit = kPictureWorkBase + kPictureWorkPerPixel * width * height;
  return Refusal::none;
}

bool draw_picture_rows(const PicturePlan& plan, std::uint32_t first_row, std::uint32_t end_row, std::uint8_t* rgba) {
  end_row = std::min(end_row, plan.height);
  if (first_row >= end_row) return true;
  std::uint8_t* const rows = rgba + std::size_t{first_row} * plan.width * 4;
  const std::size_t length = std::size_t{end_row - first_row} * plan.width * 4;
  std::memset(rows, 0, length);
  const PicturePlacement& place = plan.placement;
  const double top = first_row - place.reach() - 1, bottom = end_row + place.reach() + 1;
  // The band's share of the work that the picture may take.
  const std::uint64_t limit = plan.work_limit / plan.height * (end_row - first_row) + 1;
  std::uint64_t weighed = 0;
  walk_sewn_lines(PecBytes(plan.pec_image), [&](std::size_t block, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                                std::int64_t y1) {
    if (weighed > limit) return;
    const double y_from = place.y(y0), y_to = place.y(y1);
    if (std::max(y_from, y_to) < top || std::min(y_from, y_to) > bottom) return;
    const PictureLine line = picture_line(place.x(x0), y_from, place.x(x1), y_to);
    weighed +=
        draw_line(rgba, plan.width, first_row, end_row, line, place.half_width, place.reach(), plan.colors.of(block));
  });
  if (weighed > limit) {
    std::memset(rows, 0, length);
    return false;
  }
  for (std::size_t at = 0; at < length; at += 4) unpremultiply(rows + at);
  return true;
}

Refusal render_pec_image_rgba(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, Memory& memory,
                              OwnedBytes& rgba) {
  rgba = OwnedBytes();
  PicturePlan plan;
  if (const Refusal refusal = plan_picture(pec_image, width, height, plan); refusal != Refusal::none) return refusal;
  OwnedBytes pixels = OwnedBytes::allocate(memory, std::size_t{width} * height * 4);
  if (pixels.empty()) return Refusal::out_of_memory;
  if (!draw_picture_rows(plan, 0, height, pixels.data())) return Refusal::count_too_large;
  rgba = std::move(pixels);
  return Refusal::none;
}

Refusal render_design_rgba(ByteSpan design_file, std::uint32_t width, std::uint32_t height, Memory& memory,
                           OwnedBytes& rgba) {
  rgba = OwnedBytes();
  if (!is_picture_size(width, height)) return Refusal::count_too_large;
  SewnDesign design;
  if (const Refusal refusal = read_sewn_design(design_file, memory, design); refusal != Refusal::none) {
    return refusal;
  }
  return render_pec_image_rgba(design.pec_image, width, height, memory, rgba);
}

}  // namespace naldrix

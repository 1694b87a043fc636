/*
 * Turns the stitches of a PEC image into an SVG element for the overview page. The stitches are
 * listed, their bounds are centred in the hoop, and each run of stitches with one color block is
 * brought onto a coarse grid, thinned and written as one path. Coordinates start in tenths of a
 * millimetre and become whole grid cells, which keeps the numbers in the text short and lets
 * neighbouring stitches fall together.
 */
#include "batch/design_picture.h"
#include "naldrix_drawing.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace naldrix::batch {

namespace {

// The outermost stitch coordinates, themselves included, with top the smallest y.
struct Bounds {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Starts from the first stitch and not from zero, which would stretch the bounds of a design lying
// wholly to one side of the origin. Without stitches the bounds are all zero.
Bounds bounds_of(std::span<const DesignStitch> stitches) {
  if (stitches.empty()) return {};
  Bounds bounds{stitches[0].x, stitches[0].y, stitches[0].x, stitches[0].y};
  for (const DesignStitch& stitch : stitches) {
    bounds.left = std::min(bounds.left, stitch.x);
    bounds.right = std::max(bounds.right, stitch.x);
    bounds.top = std::min(bounds.top, stitch.y);
    bounds.bottom = std::max(bounds.bottom, stitch.y);
  }
  return bounds;
}

// Places a stitch on the picture's grid: the design centred in the hoop,
// `cell` tenths of a millimetre a cell.
struct Placement {
  // The shift is added before the division, so it is in tenths of a millimetre too. With shift_x
  // 100 and cell 3, a stitch at x 200 lands in column 300 / 3 = 100, and one at 600 in 700 / 3 =
  // 233.
  std::int32_t shift_x, shift_y, cell;
  std::int32_t x(std::int32_t value) const { return (value + shift_x) / cell; }
  std::int32_t y(std::int32_t value) const { return (value + shift_y) / cell; }
};

struct GridPoint {
  std::int32_t x, y;
  bool moves;  // reached without sewing
  bool operator==(const GridPoint&) const = default;
};

// The points of one color block's stitches on the grid, a point that
// repeats the one before it left out.
std::vector<GridPoint> block_points(std::span<const DesignStitch> stitches, const Placement& place) {
  std::vector<GridPoint> points;
  for (const DesignStitch& stitch : stitches) {
    const bool moves = points.empty() || (stitch.flags & design_flag::moves) != 0;
    const GridPoint point{place.x(stitch.x), place.y(stitch.y), moves};
    if (!points.empty() && point.x == points.back().x && point.y == points.back().y) {
      points.back().moves = points.back().moves && moves;
      continue;
    }
    points.push_back(point);
  }
  return points;
}

// Every n-th sewn point and every move, so that at most about `limit` remain.
void thin_out(std::vector<GridPoint>& points, std::size_t limit) {
  if (points.size() <= limit) return;
  // Rounded up, so that the sewn points picked by the step stay within the limit. For 9000 points
  // and a limit of 4000 the step is 12999 / 4000 = 3, which keeps 3000 points and the last one.
  // Moves off the step come on top of that.
  const std::size_t step = (points.size() + limit - 1) / limit;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The points are packed in place: kept never runs ahead of i, so no point is overwritten
    // before it has been read. The last point is kept so that the line still ends where the sewing
    // does.
    if (points[i].moves || i % step == 0 || i + 1 == points.size()) points[kept++] = points[i];
  }
  points.resize(kept);
}

void append_number(std::string& text, std::int32_t value) {
  // The longest 32-bit value, -2147483648, takes 11 characters and the terminating zero.
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  text.append(digits, static_cast<std::size_t>(length));
}

// The path data: "M" before each point reached without sewing, and the
// sewn points after it as line-to pairs.
std::string path_data(const std::vector<GridPoint>& points) {
  std::string data;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].moves) {
      data += 'M';
    } else {
      // In SVG path data, number pairs after an L are further line-to points and need no letter. A
      // move to 10 20 followed by sewn points 11 20 and 12 21 becomes "M10 20L11 20 12 21".
      data += i > 0 && !points[i - 1].moves ? ' ' : 'L';
    }
    append_number(data, points[i].x);
    data += ' ';
    append_number(data, points[i].y);
  }
  return data;
}

// False for a block of nothing but moves, which would draw no line.
bool sews(const std::vector<GridPoint>& points) {
  return std::any_of(points.begin(), points.end(), [](const GridPoint& point) { return !point.moves; });
}

}  // namespace

// An index outside the palette gets the fixed grey, so the caller has a usable stroke color for
// any index.
std::string thread_color_text(int pec_color_index) {
  const auto thread = thread_color_of(pec_color_index);
  if (!thread) return std::string(kUnknownThreadColor);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", thread->red, thread->green, thread->blue);
  return text;
}

std::string design_picture(ByteSpan pec_image, HoopSize hoop) {
  // The first call has no room to fill and serves for its count, which sizes the list; the second
  // call fills it.
  std::vector<DesignStitch> stitches(list_design_stitches(pec_image, {}));
  list_design_stitches(pec_image, stitches);

  const std::int32_t hoop_width = hoop.width_mm * 10;
  const std::int32_t hoop_height = hoop.height_mm * 10;
  // Rounded up, so that the longer side never exceeds kPictureGridCells. A side of 300 mm is 3000
  // tenths, and 3399 / 400 gives a cell of 8 and 375 cells. The lower bound of 1 keeps a hoop of
  // size zero from causing a division by zero.
  const std::int32_t cell = std::max<std::int32_t>(1, (std::max(hoop_width, hoop_height) + kPictureGridCells - 1) /
                                                          kPictureGridCells);
  const Bounds bounds = bounds_of(stitches);
  // Moves the middle of the design to the middle of the hoop. In a hoop 1000 wide, bounds from 200
  // to 600 give 500 - 400 = 100.
  const Placement place{hoop_width / 2 - (bounds.left + bounds.right) / 2,
                        hoop_height / 2 - (bounds.top + bounds.bottom) / 2, cell};
  const std::int32_t width = hoop_width / cell;
  const std::int32_t height = hoop_height / cell;

  std::string svg = "<svg class=\"picture\" viewBox=\"-4 -4 ";
  // The view begins at -4 and is 8 larger than the hoop, which leaves a margin of four cells on
  // each side of the outline.
  append_number(svg, width + 8);
  svg += ' ';
  append_number(svg, height + 8);
  svg += "\" role=\"img\"><rect class=\"hoop\" x=\"0\" y=\"0\" width=\"";
  append_number(svg, width);
  svg += "\" height=\"";
  append_number(svg, height);
  svg += "\" rx=\"";
  append_number(svg, std::min(width, height) / 12);
  svg += "\"/>";
  // A color block's stitches follow one another in the stream.
  for (std::size_t begin = 0, end = 0; begin < stitches.size(); begin = end) {
    // At this point end equals begin, so the loop below takes in at least this stitch and the
    // outer loop always moves on.
    const std::int32_t block = stitches[begin].color_block;
    while (end < stitches.size() && stitches[end].color_block == block) ++end;
    std::vector<GridPoint> points = block_points(std::span(stitches).subspan(begin, end - begin), place);
    // Tested before thinning, and a block without sewing leaves no empty path in the picture.
    if (!sews(points)) continue;
    thin_out(points, kPicturePointsPerColor);
    svg += "<path stroke=\"";
    svg += thread_color_text(design_color_index(pec_image, static_cast<std::size_t>(block)));
    svg += "\" d=\"";
    svg += path_data(points);
    svg += "\"/>";
  }
  svg += "</svg>";
  return svg;
}

}  // namespace naldrix::batch

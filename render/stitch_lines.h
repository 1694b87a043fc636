#pragma once

// The rule of a picture's pixels, which the renderer and its plain twin in
// the tests share: where the design lies in the picture, how wide a thread
// is drawn, how much of a pixel a stitch's line covers and how that
// coverage lays the thread's color over what is there.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "naldrix_drawing.h"

namespace naldrix {

// A thread drawn this many 0.1 mm wide (0.4 mm, as a thread lies), at least
// one pixel and at most a 64th of the picture's shorter side.
inline constexpr double kThreadWidth01mm = 4.0;
inline constexpr double kMaxThreadWidthShare = 1.0 / 64.0;

// Where a design position lies in the picture, in pixels from the top left
// corner (pixel (i, j) has its centre at (i + 0.5, j + 0.5)).
struct PicturePlacement {
  double scale = 0;  // pixels per 0.1 mm
  double offset_x = 0, offset_y = 0;
  std::int64_t origin_x = 0, origin_y = 0;
  double half_width = 0.5;  // half the drawn thread's width, in pixels

  double x(std::int64_t design_x) const { return offset_x + static_cast<double>(design_x - origin_x) * scale; }
  double y(std::int64_t design_y) const { return offset_y + static_cast<double>(design_y - origin_y) * scale; }
  // How far from a line's centre a pixel centre still gets some of it.
  double reach() const { return half_width + 0.5; }
};

// The bounds of the design's sewn lines (sewn_line_bounds) fitted into
// width x height, aspect kept, centred, with room for half a thread around.
inline PicturePlacement place_picture(const SewnLineBounds& bounds, std::uint32_t width, std::uint32_t height) {
  PicturePlacement place;
  const double w = width, h = height;
  const double span_x = static_cast<double>(bounds.max_x - bounds.min_x);
  const double span_y = static_cast<double>(bounds.max_y - bounds.min_y);
  const auto fit = [&](double margin) {
    double scale = -1;
    if (span_x > 0) scale = (w - 2 * margin) / span_x;
    if (span_y > 0) scale = scale < 0 ? (h - 2 * margin) / span_y : std::min(scale, (h - 2 * margin) / span_y);
    return std::max(scale, 0.0);
  };
  const double thread = std::clamp(kThreadWidth01mm * fit(0), 1.0, std::max(1.0, std::min(w, h) * kMaxThreadWidthShare));
  place.half_width = thread / 2;
  place.scale = fit(place.reach());
  place.origin_x = bounds.min_x;
  place.origin_y = bounds.min_y;
  place.offset_x = (w - span_x * place.scale) / 2;
  place.offset_y = (h - span_y * place.scale) / 2;
  return place;
}

// A stitch's line in picture pixels, from (x0, y0) to (x0 + dx, y0 + dy).
struct PictureLine {
  double x0, y0, dx, dy;
  double inverse_length2;  // 1 / (dx² + dy²); 0 for a line of no length
};

inline PictureLine picture_line(double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  return {x0, y0, dx, dy, length2 > 0 ? 1.0 / length2 : 0.0};
}

// The share of the pixel whose centre is (cx, cy) that the line covers,
// from 0 to 1 (exact_line_coverage) or in 255ths (line_coverage): whole
// within half a thread less half a pixel of the line, falling off to none
// half a pixel beyond half a thread. (The squared distance tells the
// pixels that are wholly in or out without the square root: they get what
// it would give them.)
inline double exact_line_coverage(const PictureLine& line, double half_width, double cx, double cy) {
  const double t = std::clamp(((cx - line.x0) * line.dx + (cy - line.y0) * line.dy) * line.inverse_length2, 0.0, 1.0);
  const double qx = line.x0 + t * line.dx - cx, qy = line.y0 + t * line.dy - cy;
  return std::clamp(half_width + 0.5 - std::sqrt(qx * qx + qy * qy), 0.0, 1.0);
}

inline unsigned line_coverage(const PictureLine& line, double half_width, double cx, double cy) {
  const double t = std::clamp(((cx - line.x0) * line.dx + (cy - line.y0) * line.dy) * line.inverse_length2, 0.0, 1.0);
  const double qx = line.x0 + t * line.dx - cx, qy = line.y0 + t * line.dy - cy;
  const double distance2 = qx * qx + qy * qy;
  const double outer = half_width + 0.5, inner = half_width - 0.5;
  if (distance2 >= outer * outer) return 0;
  if (inner >= 0 && distance2 <= inner * inner) return 255;
  const double cover = std::clamp(outer - std::sqrt(distance2), 0.0, 1.0);
  return static_cast<unsigned>(cover * 255.0 + 0.5);
}

// An opaque thread color.
struct PictureColor {
  std::uint8_t red, green, blue;
};

// Lays `color` at `coverage` (0 to 255) over the premultiplied RGBA pixel
// `pixel`; coverage 0 leaves it as it is.
inline void lay_thread(std::uint8_t* pixel, PictureColor color, unsigned coverage) {
  const unsigned keep = 255 - coverage;
  pixel[0] = static_cast<std::uint8_t>((color.red * coverage + pixel[0] * keep + 127) / 255);
  pixel[1] = static_cast<std::uint8_t>((color.green * coverage + pixel[1] * keep + 127) / 255);
  pixel[2] = static_cast<std::uint8_t>((color.blue * coverage + pixel[2] * keep + 127) / 255);
  pixel[3] = static_cast<std::uint8_t>((255 * coverage + pixel[3] * keep + 127) / 255);
}

// A premultiplied pixel made straight.
inline void unpremultiply(std::uint8_t* pixel) {
  const unsigned alpha = pixel[3];
  if (alpha == 0 || alpha == 255) return;
  for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(std::min(255u, (pixel[c] * 255u + alpha / 2) / alpha));
}

}  // namespace naldrix

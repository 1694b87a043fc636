#include "tests/reference/plain_design_picture.h"

#include <algorithm>
#include <cmath>

#include "naldrix_drawing.h"
#include "render/stitch_lines.h"
#include "tests/reference/plain_walk.h"

namespace naldrix {

namespace {

struct SewnLine {
  std::size_t color_block;
  std::int64_t x0, y0, x1, y1;
};

PictureColor color_of(ByteSpan pec_image, std::size_t color_block) {
  const auto thread = thread_color_of(design_color_index(pec_image, color_block));
  if (!thread) return {0x8a, 0x8a, 0x8a};
  return {thread->red, thread->green, thread->blue};
}

// The sewn lines of the image as the plain walk finds them, and where they
// lie in a picture of width x height; false when the stream runs off.
bool plain_lines(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, std::vector<SewnLine>& lines,
                 PicturePlacement& place) {
  if (!PecView::of(pec_image)) return false;
  std::int64_t x = 0, y = 0;
  const auto end = walk_pec_records(PecBytes(pec_image), [&](const WalkedStitch& stitch) {
    if ((stitch.flags & design_flag::moves) == 0) lines.push_back({stitch.color_block, x, y, stitch.x, stitch.y});
    x = stitch.x;
    y = stitch.y;
  });
  if (!end) return false;
  SewnLineBounds bounds;
  for (const SewnLine& line : lines) {
    bounds.take(line.x0, line.y0);
    bounds.take(line.x1, line.y1);
  }
  place = place_picture(bounds, width, height);
  return true;
}

PictureLine placed(const SewnLine& sewn, const PicturePlacement& place) {
  return picture_line(place.x(sewn.x0), place.y(sewn.y0), place.x(sewn.x1), place.y(sewn.y1));
}

}  // namespace

std::vector<std::uint8_t> plain_design_picture(ByteSpan pec_image, std::uint32_t width, std::uint32_t height) {
  std::vector<SewnLine> lines;
  PicturePlacement place;
  if (!plain_lines(pec_image, width, height, lines, place)) return {};
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4, 0);
  for (const SewnLine& sewn : lines) {
    const PictureLine line = placed(sewn, place);
    const PictureColor color = color_of(pec_image, sewn.color_block);
    for (std::uint32_t j = 0; j < height; ++j) {
      for (std::uint32_t i = 0; i < width; ++i) {
        lay_thread(&pixels[(std::size_t{j} * width + i) * 4], color, line_coverage(line, place.half_width, i + 0.5, j + 0.5));
      }
    }
  }
  for (std::size_t at = 0; at < pixels.size(); at += 4) unpremultiply(&pixels[at]);
  return pixels;
}

std::vector<double> exact_design_picture(ByteSpan pec_image, std::uint32_t width, std::uint32_t height) {
  std::vector<SewnLine> lines;
  PicturePlacement place;
  if (!plain_lines(pec_image, width, height, lines, place)) return {};
  std::vector<double> pixels(std::size_t{width} * height * 4, 0);
  for (const SewnLine& sewn : lines) {
    const PictureLine line = placed(sewn, place);
    const PictureColor color = color_of(pec_image, sewn.color_block);
    const double values[4] = {static_cast<double>(color.red), static_cast<double>(color.green),
                              static_cast<double>(color.blue), 255.0};
    for (std::uint32_t j = 0; j < height; ++j) {
      for (std::uint32_t i = 0; i < width; ++i) {
        const double cover = exact_line_coverage(line, place.half_width, i + 0.5, j + 0.5);
        double* const pixel = &pixels[(std::size_t{j} * width + i) * 4];
        for (int c = 0; c < 4; ++c) pixel[c] = values[c] * cover + pixel[c] * (1 - cover);
      }
    }
  }
  return pixels;
}

double largest_difference(const std::uint8_t* rgba, std::size_t size, const std::vector<double>& exact) {
  if (size != exact.size()) return 255;
  double largest = 0;
  for (std::size_t at = 0; at < size; at += 4) {
    for (int channel = 0; channel < 4; ++channel) {
      const double seen = channel == 3 ? rgba[at + 3] : rgba[at + channel] * (rgba[at + 3] / 255.0);
      largest = std::max(largest, std::abs(seen - exact[at + channel]));
    }
  }
  return largest;
}

PictureDifference picture_difference(const std::uint8_t* rgba, std::size_t size, const std::vector<std::uint8_t>& plain) {
  PictureDifference difference;
  difference.pixels = plain.size() / 4;
  if (size != plain.size()) {
    difference.same_size = false;
    return difference;
  }
  const auto seen = [](const std::uint8_t* pixel, int channel) {
    return channel == 3 ? unsigned{pixel[3]} : (pixel[channel] * unsigned{pixel[3]} + 127) / 255;
  };
  for (std::size_t at = 0; at < size; at += 4) {
    unsigned largest = 0;
    for (int channel = 0; channel < 4; ++channel) {
      const unsigned a = seen(rgba + at, channel), b = seen(plain.data() + at, channel);
      largest = std::max(largest, a > b ? a - b : b - a);
    }
    difference.largest = std::max(difference.largest, largest);
    if (largest > 2) ++difference.beyond_two;
  }
  return difference;
}

}  // namespace naldrix

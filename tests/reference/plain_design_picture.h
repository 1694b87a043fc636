#pragma once

// The plain twin of the design picture's renderer: every sewn stitch's line
// laid over every pixel of the picture, by the same pixel rule
// (render/stitch_lines.h), which the tests compare the renderer with.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "naldrix.h"

namespace naldrix {

// The straight RGBA picture of the PEC image as it lies; empty when its
// stream runs off the image or it holds no header.
std::vector<std::uint8_t> plain_design_picture(ByteSpan pec_image, std::uint32_t width, std::uint32_t height);

// How far a picture lies from the plain twin's, each channel of each pixel
// premultiplied by its alpha, as the picture is seen over what is under it
// (a straight color under an alpha of a few 255ths is not seen, and its
// 8 bits give it no precision).
struct PictureDifference {
  unsigned largest = 0;        // the largest difference of a channel, in 255ths
  std::size_t beyond_two = 0;  // the pixels with a channel more than 2/255 off
  std::size_t pixels = 0;
  bool same_size = true;

  // The renderer's tolerance: each channel within 8/255 of the plain
  // twin's, and at most 0.5 % of the pixels more than 2/255 off.
  bool tolerated() const { return same_size && largest <= 8 && beyond_two * 200 <= pixels; }
};
PictureDifference picture_difference(const std::uint8_t* rgba, std::size_t size, const std::vector<std::uint8_t>& plain);

}  // namespace naldrix

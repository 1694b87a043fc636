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
  // twin's, and at most 0.5 % of the pixels more than 2/255 off, rounded up
  // to a whole pixel (one in a picture of fewer than 200). Both lie within
  // about 2/255 of the exact picture, the twin's rounding after each line
  // and the renderer's after each block each their own way: on the few
  // pixels of a small picture under hundreds of lines, one of them may lie
  // 3/255 from the other.
  bool tolerated() const { return same_size && largest <= 8 && beyond_two * 200 <= pixels + 199; }
};
PictureDifference picture_difference(const std::uint8_t* rgba, std::size_t size, const std::vector<std::uint8_t>& plain);

// The same picture without a rounding: each line's coverage as
// line_coverage has it before it is rounded to 255ths, laid in double
// precision; premultiplied RGBA, 0 to 255 each. The plain twin rounds after
// each line, and where many lines each cover a little of a pixel (hundreds
// of stitches shorter than a pixel on one spot) its rounding sticks up to
// 9/255 from this picture; the renderer, rounding after each block, stays
// within a few 255ths of it.
std::vector<double> exact_design_picture(ByteSpan pec_image, std::uint32_t width, std::uint32_t height);

// The largest difference of a channel, premultiplied, between the straight
// RGBA picture `rgba` and the exact one, in 255ths.
double largest_difference(const std::uint8_t* rgba, std::size_t size, const std::vector<double>& exact);

}  // namespace naldrix

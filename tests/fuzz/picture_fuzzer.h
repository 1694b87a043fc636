#pragma once

// The property that the picture fuzzer checks on every input, and that the
// replay tests check on the seed designs, their PES files and the real
// designs: a design's picture, of any size asked, drawn or refused.

#include <cstddef>
#include <cstdint>

#include "naldrix.h"

namespace naldrix::fuzzing {

struct CheckedPicture {
  Refusal refusal;    // what the renderer answered
  const char* fault;  // nullptr when the answer holds, else what failed
};

// The last two bytes ask for the picture's width and height (a byte below
// 0x80 that many pixels, one above it 21 times its low seven bits: 0 to
// 2667); the bytes before them are the design, a PEC or a PES file. Checks
// the answer: refused for a size outside 1 to kMaxPictureSide and for
// nothing else of the size, a known reason, no pixels on a refusal, width x
// height x 4 bytes on success, every clear pixel black, and for a small
// picture pixels within 8/255 of the exact picture's (exact_design_picture,
// the plain twin without its rounding); and that a PES file's embedded
// image lies inside the file.
CheckedPicture check_picture(const std::uint8_t* data, std::size_t size);

// The two bytes that ask for `pixels` (0 to 127, or a multiple of 21 up to
// 2667) as the width or the height.
std::uint8_t picture_side_byte(unsigned pixels);

}  // namespace naldrix::fuzzing

#pragma once

// The property that the fuzzer checks on every input, and that the replay
// tests check on the seed designs, the real designs and every past crasher.

#include <cstddef>
#include <cstdint>

#include "naldrix.h"

namespace naldrix::fuzzing {

struct CheckedConversion {
  Refusal refusal;    // what the conversion answered
  const char* fault;  // nullptr when the answer holds, else what failed
};

// Converts `size` bytes at `data` as a PEC file in memory and checks the
// answer: a known reason with its result code, and for a written file a PES
// layout that holds together (blocks, separators, block count and color
// table of the CSewSeg body ending where the embedded PEC section begins; a
// stream in that section ending before its thumbnails; N + 1 thumbnails
// equal to the plain renderer's; the trailer).
CheckedConversion check_conversion(const std::uint8_t* data, std::size_t size);

}  // namespace naldrix::fuzzing

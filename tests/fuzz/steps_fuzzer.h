#pragma once

// The second fuzz target: its input chooses the input's path (any bytes,
// any length, any extension and letter case) and the order of the steps of
// a HalvedConversion, besides the PEC file. The property it checks on every
// input, which the replay tests check on the seeds of every step order.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "naldrix.h"

namespace naldrix::fuzzing {

// One step of a HalvedConversion, as three bits of the input choose it.
enum class Step : std::uint8_t {
  embedded_section,
  embedded_image,
  thumbnails,
  head,
  head_into_sink,
  put_embedded_image,
  finish,
  stop,  // no more steps
};
inline constexpr int kStepSlots = 5;

// The input: the path's length (two bytes, little-endian), the steps (two
// bytes, five steps of three bits from the lowest), the path, the PEC file.
std::vector<std::uint8_t> steps_input(std::string_view path, const std::vector<Step>& steps, ByteSpan pec);

// Converts as the input chooses and checks the answer: the names taken
// from the path hold together (the output's stem, the design name's span,
// a *.pes name, the same for the path as wide text), and the steps convert
// as convert_pec_bytes does under the design name when each half is made
// once and then finish called, else are refused as out of order; the
// stitches drawn of a converted design agree; two quarter turns at once
// give what the plain turn gives twice. nullptr when it holds, else what
// failed.
const char* check_steps(const std::uint8_t* data, std::size_t size);

}  // namespace naldrix::fuzzing

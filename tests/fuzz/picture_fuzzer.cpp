// The fuzz target over the design picture's renderer and the reader of a
// PES file's embedded PEC image. Built with clang and -fsanitize=fuzzer it
// is the libFuzzer program; built with the replay tests it provides
// check_picture to them.

#include "tests/fuzz/picture_fuzzer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "naldrix_drawing.h"
#include "pec/pes_embedded_image.h"
#include "render/rgba_picture.h"
#include "system/memory/heap_memory.h"
#include "tests/reference/plain_design_picture.h"

namespace naldrix::fuzzing {

namespace {

// Pictures of at most this many pixels are compared with the plain twin,
// which lays every line over every pixel.
constexpr std::size_t kMaxPixelsRedrawn = 256;
// The renderer's tolerance: a channel within 8/255.
constexpr double kMostDifference = 8.0;

unsigned side_of(std::uint8_t byte) { return byte < 0x80 ? byte : (byte & 0x7Fu) * 21; }

}  // namespace

std::uint8_t picture_side_byte(unsigned pixels) {
  return static_cast<std::uint8_t>(pixels < 0x80 ? pixels : 0x80 | (pixels / 21));
}

CheckedPicture check_picture(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return {Refusal::none, nullptr};
  const unsigned width = side_of(data[size - 2]), height = side_of(data[size - 1]);
  const ByteSpan design(data, size - 2);

  if (const auto embedded = pes_embedded_pec_image(PecBytes(design))) {
    if (embedded->data() < design.data() || embedded->data() + embedded->size() != design.data() + design.size()) {
      return {Refusal::none, "the embedded PEC image lies outside the PES file"};
    }
  }

  OwnedBytes rgba;
  const Refusal refusal = render_design_rgba(design, width, height, system::heap_memory(), rgba);
  const bool size_allowed = width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
  if (!size_allowed) {
    if (refusal != Refusal::count_too_large) return {refusal, "a size outside the bounds was not refused"};
    return {refusal, rgba.empty() ? nullptr : "a refusal left pixels"};
  }
  switch (refusal) {
    case Refusal::none:
      break;
    case Refusal::too_short:
    case Refusal::not_pec:
    case Refusal::no_end_mark:
    case Refusal::count_too_large:
    case Refusal::out_of_memory:
      return {refusal, rgba.empty() ? nullptr : "a refusal left pixels"};
    default:
      return {refusal, "a reason that the renderer does not give"};
  }
  if (rgba.size() != std::size_t{width} * height * 4) return {refusal, "the pixels are not width x height x 4 bytes"};
  for (std::size_t at = 0; at < rgba.size(); at += 4) {
    if (rgba.data()[at + 3] == 0 && (rgba.data()[at] | rgba.data()[at + 1] | rgba.data()[at + 2]) != 0) {
      return {refusal, "a clear pixel has a color"};
    }
  }
  if (std::size_t{width} * height <= kMaxPixelsRedrawn) {
    SewnDesign sewn;
    if (read_sewn_design(design, system::heap_memory(), sewn) != Refusal::none) {
      return {refusal, "the design drawn cannot be read again"};
    }
    // Held to the exact picture, from which the plain twin's own rounding
    // may stray on such bytes as these (exact_design_picture).
    const std::vector<double> exact = exact_design_picture(sewn.pec_image, width, height);
    if (largest_difference(rgba.data(), rgba.size(), exact) > kMostDifference) {
      return {refusal, "a channel lies more than 8/255 from the exact picture's"};
    }
  }
  return {refusal, nullptr};
}

}  // namespace naldrix::fuzzing

#if defined(NALDRIX_PICTURE_FUZZER)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const char* fault = naldrix::fuzzing::check_picture(data, size).fault) {
    std::fprintf(stderr, "picture fault: %s\n", fault);
    std::abort();
  }
  return 0;
}
#endif

/*
 * Computes the empty frame's picture at compile time: frame_row picks one of five byte patterns
 * for each row, and make_frame copies them one after another into the template.
 */
#include "machine_previews/frame_template.h"

namespace naldrix {

namespace {

using Row = std::array<std::uint8_t, kThumbnailRowBytes>;

constexpr Row kBlankRow = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr Row kEdgeRow = {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};     // pixels 4 to 43
constexpr Row kOuterCorner = {0x0C, 0x00, 0x00, 0x00, 0x00, 0x30};  // pixels 2, 3, 44, 45
constexpr Row kInnerCorner = {0x04, 0x00, 0x00, 0x00, 0x00, 0x20};  // pixels 2, 45
constexpr Row kSideRow = {0x02, 0x00, 0x00, 0x00, 0x00, 0x40};      // pixels 1, 46

// Rows r and 37 - r share a pattern, so the frame is symmetric top to bottom; rows 4 to 33 take
// the default.
constexpr Row frame_row(std::size_t row) {
  switch (row) {
    case 0:
    case 37:
      return kBlankRow;
    case 1:
    case 36:
      return kEdgeRow;
    case 2:
    case 35:
      return kOuterCorner;
    case 3:
    case 34:
      return kInnerCorner;
    default:
      return kSideRow;
  }
}

constexpr Thumbnail make_frame() {
  Thumbnail frame{};
  for (std::size_t row = 0; row < kThumbnailHeight; ++row) {
    const Row bytes = frame_row(row);
    for (std::size_t k = 0; k < kThumbnailRowBytes; ++k) frame[row * kThumbnailRowBytes + k] = bytes[k];
  }
  return frame;
}

}  // namespace

// constinit makes the build fail if this ever needed run-time initialization, so other static
// initializers can read it.
constinit const Thumbnail kThumbnailFrameTemplate = make_frame();

}  // namespace naldrix

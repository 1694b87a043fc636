// The walk of a design's sewn lines, which every picture of it draws, and
// the bounds that place it: the stitch walk with each record told whether
// it sews, a few hundred records at a time.

#include <array>

#include "naldrix.h"
#include "naldrix_drawing.h"
#include "pec/stitch_walk.h"

namespace naldrix {

namespace {

// Calls take(const SewnStitch&) for every stitch record, and returns the
// bounds of the sewn lines; nothing when the stream runs off the image.
template <typename Take>
std::optional<SewnLineBounds> walk_lines(ByteSpan pec, Take&& take) {
  SewnLineBounds bounds;
  std::int64_t x = 0, y = 0;
  bool sewn_to_here = false;  // the line before ended where the needle is: its end is taken
  const auto sewn_to = [&](std::size_t block, std::int64_t to_x, std::int64_t to_y, std::uint16_t flags) {
    const bool sews = (flags & design_flag::moves) == 0;
    if (sews) {
      if (!sewn_to_here) bounds.take(x, y);
      bounds.take(to_x, to_y);
    }
    sewn_to_here = sews;
    take(SewnStitch{to_x, to_y, static_cast<std::int32_t>(block), flags, sews});
    x = to_x;
    y = to_y;
  };
  const auto end = walk_pec_stitches(
      PecBytes(pec), [&](const WalkedStitch& stitch) { sewn_to(stitch.color_block, stitch.x, stitch.y, stitch.flags); });
  if (!end) return std::nullopt;
  return bounds;
}

// The stitches gathered and handed over this many at a time.
constexpr std::size_t kStitchesAtATime = 512;

}  // namespace

std::optional<SewnLineBounds> walk_sewn_lines(ByteSpan pec, SewnLineVisitor& visitor) {
  std::array<SewnStitch, kStitchesAtATime> gathered;
  std::size_t count = 0;
  const auto bounds = walk_lines(pec, [&](const SewnStitch& stitch) {
    gathered[count++] = stitch;
    if (count == gathered.size()) {
      visitor.stitches(gathered);
      count = 0;
    }
  });
  if (count > 0) visitor.stitches(std::span<const SewnStitch>(gathered.data(), count));
  return bounds;
}

std::optional<SewnLineBounds> sewn_line_bounds(ByteSpan pec) {
  return walk_lines(pec, [](const SewnStitch&) {});
}

}  // namespace naldrix

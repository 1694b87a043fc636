// A design's stitches and threads as the front ends draw them.

#include "naldrix.h"
#include "naldrix_drawing.h"
#include "pec/pec_image.h"
#include "pec/stitch_walk.h"
#include "pes/thread_palette.h"

namespace naldrix {

namespace {

DesignStitch design_stitch(const WalkedStitch& stitch) {
  return {static_cast<std::int32_t>(stitch.x), static_cast<std::int32_t>(stitch.y),
          static_cast<std::int32_t>(stitch.color_block), stitch.flags};
}

}  // namespace

std::size_t list_design_stitches(ByteSpan pec, std::span<DesignStitch> out) {
  std::size_t count = 0;
  walk_pec_stitches(PecBytes(pec), [&](const WalkedStitch& stitch) {
    if (count < out.size()) out[count] = design_stitch(stitch);
    ++count;
  });
  return count;
}

std::size_t visit_design_stitches(ByteSpan pec, DesignStitchVisitor& visitor) {
  std::size_t count = 0;
  walk_pec_stitches(PecBytes(pec), [&](const WalkedStitch& stitch) {
    visitor.stitch(design_stitch(stitch));
    ++count;
  });
  return count;
}

int design_color_index(ByteSpan pec, std::size_t color_block) {
  const auto image = PecView::of(pec);
  if (!image) return -1;
  const auto index = image->color_index(color_block);
  return index ? int{*index} : -1;
}

std::optional<ThreadColor> thread_color_of(int pec_color_index) {
  if (pec_color_index < 0 || static_cast<std::size_t>(pec_color_index) + 1 >= kThreadPaletteSize) {
    return std::nullopt;
  }
  const ThreadPaletteEntry& thread = thread_palette[static_cast<std::size_t>(pec_color_index) + 1];
  return ThreadColor{thread.code, thread.name, thread.red, thread.green, thread.blue};
}

}  // namespace naldrix

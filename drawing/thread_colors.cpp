// A design's threads as the front ends draw them: the color of each block.

#include "naldrix.h"
#include "naldrix_drawing.h"
#include "pec/pec_image.h"
#include "pes/thread_palette.h"

namespace naldrix {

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

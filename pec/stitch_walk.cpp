#include "pec/stitch_walk.h"

namespace naldrix {

std::size_t count_pec_stitches(const PecView& image) {
  std::size_t count = 0;
  walk_pec_stitches(image, [&](const WalkedStitch&) { ++count; });
  return count;
}

}  // namespace naldrix

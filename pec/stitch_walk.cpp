#include "pec/stitch_walk.h"

namespace naldrix {

std::optional<PecStreamEnd> find_stream_end(ByteSpan bytes) {
  return walk_pec_stream(bytes, [](const WalkedStitch&) {});
}

std::size_t count_pec_stitches(const PecView& image) {
  std::size_t count = 0;
  walk_pec_stitches(image, [&](const WalkedStitch&) { ++count; });
  return count;
}

}  // namespace naldrix

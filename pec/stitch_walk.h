#pragma once

// The walk over a PEC stitch stream that the thumbnails make: every record
// start is tested, a color change is 0xFE followed by 0xB0, and the stream
// ends at its end mark or, should it have none, at the end of the image.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "pec/pec_image.h"
#include "pec/pec_stitch.h"

namespace naldrix {

// One stitch record as the walk meets it.
struct WalkedStitch {
  std::size_t color_block;  // 0 for the first block, one more after each color change
  std::int64_t x;           // position after the record's move, from (0, 0)
  std::int64_t y;
  std::uint16_t flags;      // the decoded stitch's flags (x's long-form nibble)
};

// Calls visit(const WalkedStitch&) for every stitch record of the stream,
// in stream order.
template <typename Visit>
void walk_pec_stitches(const PecView& image, Visit&& visit) {
  const ByteSpan bytes = image.bytes();
  std::size_t pos = kStitchStreamStart;
  WalkedStitch walked{0, 0, 0, 0};
  for (;;) {
    // Most records are stitches of two short forms, which need no other test.
    auto stitch = decode_short_pec_stitch(bytes, pos);
    if (!stitch) {
      const PecRecord record = pec_record_at(bytes, pos, ColorChangeRule::lead_and_marker);
      if (record == PecRecord::end_mark || record == PecRecord::past_end) return;
      if (record == PecRecord::color_change) {
        pos += kColorChangeLength;
        ++walked.color_block;
        continue;
      }
      stitch = decode_pec_stitch(bytes, pos);
      if (!stitch) return;
    }
    pos = stitch->next;
    walked.x += stitch->x;
    walked.y += stitch->y;
    walked.flags = stitch->flags;
    visit(std::as_const(walked));
  }
}

// The number of stitch records of the stream, jumps and trims included: the
// count of the whole design's thumbnail.
std::size_t count_pec_stitches(const PecView& image);

}  // namespace naldrix

#pragma once

// The walk over a PEC stitch stream that the thumbnails make, and by which
// the converter finds where the stream ends: every record start is tested,
// a color change is 0xFE followed by 0xB0, and the stream ends at its end
// mark or, should it have none, at the end of the image.

#include <cstddef>
#include <cstdint>
#include <optional>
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

// Where a stream ends, as the quarter turn and the thumbnails find it.
struct PecStreamEnd {
  std::size_t offset;  // the end mark's first byte
  std::size_t length;  // 1 or 2
};

// Calls visit(const WalkedStitch&) for every stitch record of the stream
// that begins at offset 536 of `bytes`, in stream order, and
// enter_block(color_block) at every color change, and returns its end mark;
// nothing when the stream runs past the end of `bytes`. The runs of
// stitches of two short forms go to take_run(pairs, count, color_block, x,
// y) instead, which takes the `count` stitches at `pairs` from the position
// (x, y) and moves x and y to the last one's.
template <typename Visit, typename EnterBlock, typename TakeRun>
std::optional<PecStreamEnd> walk_pec_stream(ByteSpan bytes, Visit&& visit, EnterBlock&& enter_block,
                                            TakeRun&& take_run) {
  std::size_t pos = kStitchStreamStart;
  std::size_t color_block = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  for (;;) {
    // Most records are stitches of two short forms, which need no other
    // test: they are taken in runs.
    const std::size_t run = count_short_pec_stitches(bytes, pos);
    take_run(bytes.data() + pos, run, color_block, x, y);
    pos += 2 * run;
    const PecRecord record = pec_record_at(bytes, pos, ColorChangeRule::lead_and_marker);
    if (record == PecRecord::end_mark) return PecStreamEnd{pos, end_mark_length(bytes, pos)};
    if (record == PecRecord::past_end) return std::nullopt;
    if (record == PecRecord::color_change) {
      pos += kColorChangeLength;
      enter_block(++color_block);
      continue;
    }
    const auto stitch = decode_pec_stitch(bytes, pos);
    if (!stitch) return std::nullopt;
    pos = stitch->next;
    x += stitch->x;
    y += stitch->y;
    visit(WalkedStitch{color_block, x, y, stitch->flags});
  }
}

// The same walk, with every stitch of a run visited in turn.
template <typename Visit, typename EnterBlock>
std::optional<PecStreamEnd> walk_pec_stream(ByteSpan bytes, Visit&& visit, EnterBlock&& enter_block) {
  return walk_pec_stream(bytes, visit, std::forward<EnterBlock>(enter_block),
                         [&visit](const std::uint8_t* pairs, std::size_t count, std::size_t color_block,
                                  std::int64_t& x, std::int64_t& y) {
                           for (const std::uint8_t* pair = pairs; pair != pairs + 2 * count; pair += 2) {
                             x += kShortFormValues[pair[0]];
                             y += kShortFormValues[pair[1]];
                             visit(WalkedStitch{color_block, x, y, 0});
                           }
                         });
}

template <typename Visit>
std::optional<PecStreamEnd> walk_pec_stream(ByteSpan bytes, Visit&& visit) {
  return walk_pec_stream(bytes, std::forward<Visit>(visit), [](std::size_t) {});
}

// The same walk over a whole image.
template <typename Visit>
std::optional<PecStreamEnd> walk_pec_stitches(const PecView& image, Visit&& visit) {
  return walk_pec_stream(image.bytes(), std::forward<Visit>(visit));
}

// The end mark of the stream in `bytes`; nothing when there is none before
// the end of `bytes`.
std::optional<PecStreamEnd> find_stream_end(ByteSpan bytes);

// The number of stitch records of the stream, jumps and trims included: the
// count of the whole design's thumbnail.
std::size_t count_pec_stitches(const PecView& image);

}  // namespace naldrix

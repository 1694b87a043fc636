#pragma once

// The walk over a PEC stitch stream that the thumbnails make, and by which
// the converter finds where the stream ends: every record start is tested,
// a color change is 0xFE followed by 0xB0, and the stream ends at its end
// mark or, should it have none, at the end of the bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "pec/pec_bytes.h"
#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pec/short_stitch_runs.h"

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
  std::size_t after() const { return offset + length; }
};

// Takes the record at `pos` as the quarter turn and the thumbnails read the
// stream (a color change is 0xFE followed by 0xB0) and moves `pos` past it:
// a stitch record goes to on_stitch(const PecStitch&), a color change to
// on_color_change(). Returns false when the stream is over, with `end` set
// at its end mark and left empty when it runs past the end of `bytes`.
template <typename OnStitch, typename OnColorChange>
bool take_pec_record(const PecBytes& bytes, std::size_t& pos, std::optional<PecStreamEnd>& end,
                     OnStitch&& on_stitch, OnColorChange&& on_color_change) {
  const RecordWindow window = bytes.window(pos);
  switch (pec_record_of(window, ColorChangeRule::lead_and_marker)) {
    case PecRecord::end_mark:
      end = PecStreamEnd{pos, end_mark_length(window)};
      return false;
    case PecRecord::past_end:
      return false;
    case PecRecord::color_change:
      pos += kColorChangeLength;
      on_color_change();
      return true;
    case PecRecord::stitch:
      break;
  }
  const auto stitch = decode_pec_stitch(window);
  if (!stitch) return false;
  pos += stitch->length;
  on_stitch(*stitch);
  return true;
}

// One record of the walk: a stitch moves the position (x, y) and is
// visited, a color change enters the next block.
template <typename Visit, typename EnterBlock>
bool walk_one_record(const PecBytes& bytes, std::size_t& pos, std::size_t& color_block, std::int64_t& x,
                     std::int64_t& y, std::optional<PecStreamEnd>& end, Visit& visit, EnterBlock& enter_block) {
  return take_pec_record(
      bytes, pos, end,
      [&](const PecStitch& stitch) {
        x += stitch.x;
        y += stitch.y;
        visit(WalkedStitch{color_block, x, y, stitch.flags()});
      },
      [&] { enter_block(++color_block); });
}

// Calls visit(const WalkedStitch&) for every stitch record of the stream
// that begins at offset 536 of `bytes`, in stream order, and
// enter_block(color_block) at every color change, and returns its end mark;
// nothing when the stream runs past the end of `bytes`. One record at a
// time: the plain walk.
template <typename Visit, typename EnterBlock>
std::optional<PecStreamEnd> walk_pec_records(const PecBytes& bytes, Visit&& visit, EnterBlock&& enter_block) {
  std::size_t pos = kStitchStreamStart;
  std::size_t color_block = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::optional<PecStreamEnd> end;
  while (walk_one_record(bytes, pos, color_block, x, y, end, visit, enter_block)) {
  }
  return end;
}

template <typename Visit>
std::optional<PecStreamEnd> walk_pec_records(const PecBytes& bytes, Visit&& visit) {
  return walk_pec_records(bytes, std::forward<Visit>(visit), [](std::size_t) {});
}

// The same walk, with the runs of stitches of two short forms given to
// take_run(pairs, color_block, x, y) instead of being visited: it takes the
// run's (x, y) byte pairs from the position (x, y) and moves x and y to the
// last one's.
template <typename Visit, typename EnterBlock, typename TakeRun>
std::optional<PecStreamEnd> walk_pec_stream(const PecBytes& bytes, Visit&& visit, EnterBlock&& enter_block,
                                            TakeRun&& take_run) {
  std::size_t pos = kStitchStreamStart;
  std::size_t color_block = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::optional<PecStreamEnd> end;
  do {
    const ByteSpan rest = bytes.from(pos);
    const std::size_t run = count_short_pec_stitches(rest);
    take_run(rest.first(2 * run), color_block, x, y);
    pos += 2 * run;
  } while (walk_one_record(bytes, pos, color_block, x, y, end, visit, enter_block));
  return end;
}

// The same walk with every stitch of a run visited in turn.
template <typename Visit>
std::optional<PecStreamEnd> walk_pec_stitches(const PecBytes& bytes, Visit&& visit) {
  return walk_pec_stream(
      bytes, visit, [](std::size_t) {},
      [&visit](ByteSpan pairs, std::size_t color_block, std::int64_t& x, std::int64_t& y) {
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
          x += kShortFormValues[pairs[i]];
          y += kShortFormValues[pairs[i + 1]];
          visit(WalkedStitch{color_block, x, y, 0});
        }
      });
}

// The end mark of the stream in `bytes`; nothing when there is none before
// the end of `bytes`.
std::optional<PecStreamEnd> find_stream_end(const PecBytes& bytes);

// The number of stitch records of the stream, jumps and trims included: the
// count of the whole design's thumbnail.
std::size_t count_pec_stitches(const PecBytes& bytes);

}  // namespace naldrix

#pragma once

// What both quarter turns share: the rule that marks a stitch, and the
// writer of the turned image, which copies the header with width and
// height exchanged, takes the turned stream, then copies the input from its
// end mark on and points the thumbnail offset behind the new stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "naldrix.h"
#include "pec/checked_size.h"
#include "pec/little_endian.h"
#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pec/stitch_walk.h"

namespace naldrix {

// A stitch whose move exceeds this in x or y is marked: written with the
// trim flag unless it starts a color block.
inline constexpr int kUnmarkedMoveLimit = 128;

// A record read from the image is marked by its flag bits or its size.
inline bool is_marked(const PecStitch& stitch) {
  const bool flagged = (stitch.x_long && (stitch.x_first_byte & kFlagBits) != 0) ||
                       (stitch.y_long && (stitch.y_first_byte & kFlagBits) != 0);
  return flagged || std::abs(stitch.x) > kUnmarkedMoveLimit || std::abs(stitch.y) > kUnmarkedMoveLimit;
}

// A record that a turn writes, as the next turn reads it: with flag bits
// both its coordinates are long forms that carry them, without they carry
// none.
inline bool is_marked(int x, int y, std::uint8_t flag_bits) {
  return flag_bits != 0 || std::abs(x) > kUnmarkedMoveLimit || std::abs(y) > kUnmarkedMoveLimit;
}

// Calls write(x, y) for one turned move: one stitch record, or several of
// the same kind that add up to it when a displacement lies beyond what one
// record can hold.
template <typename Write>
void write_turned_move(int x, int y, Write&& write) {
  do {
    const int part_x = std::clamp(x, kLongFormMin, kLongFormMax);
    const int part_y = std::clamp(y, kLongFormMin, kLongFormMax);
    write(part_x, part_y);
    x -= part_x;
    y -= part_y;
  } while (x != 0 || y != 0);
}

// The turned image, built in a block that grows when it is full; nothing is
// written past it. After a failure to grow nothing more is written, and
// finish() reports it.
class TurnedImageWriter {
 public:
  // Starts the image of `image` turned `turns` times with its header: width
  // and height exchanged for an odd number of turns.
  TurnedImageWriter(const PecView& image, int turns, Memory& memory);

  void put(ByteSpan bytes) {
    if (!ok_ || (bytes.size() > block_.size() - pos_ && !grow(bytes.size()))) return;
    if (!bytes.empty()) std::memcpy(block_.data() + pos_, bytes.data(), bytes.size());
    pos_ += bytes.size();
  }

  // Room for `count` bytes at the write position, to be filled and then
  // committed; nothing when memory cannot be had.
  std::uint8_t* claim(std::size_t count) {
    if (!ok_ || (count > block_.size() - pos_ && !grow(count))) return nullptr;
    return block_.data() + pos_;
  }
  // Moves the write position past `count` bytes of the last claim.
  void commit(std::size_t count) { pos_ += count; }

  void put_record(int x, int y, std::uint8_t flag_bits) {
    if (std::uint8_t* const room = claim(kMaxStitchRecordLength)) {
      commit(static_cast<std::size_t>(encode_pec_stitch(x, y, flag_bits, room) - room));
    }
  }

  void put_color_change(std::uint8_t n) {
    const std::uint8_t change[kColorChangeLength] = {kColorChangeByte, kColorChangeSecondByte, n};
    put(change);
  }

  // Ends the turned stream at the write position: copies the input from its
  // end mark `input_end` on (the end mark, its thumbnails and what follows)
  // and points the thumbnail offset behind the new stream's end mark.
  // Refuses with out_of_memory when the block could not grow and with
  // count_too_large when the offset does not fit its field.
  Refusal finish(const PecView& image, const PecStreamEnd& input_end, OwnedBytes& turned);

 private:
  // Doubles the block, or more when one put needs more; only what it needs
  // where the double does not fit.
  bool grow(std::size_t count) {
    const auto needed = checked_add(pos_, count);
    const std::size_t doubled = checked_mul(block_.size(), std::size_t{2}).value_or(0);
    ok_ = needed && block_.resize(std::max(*needed, doubled));
    return ok_;
  }

  OwnedBytes block_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The thumbnail offset of a stream ending at `stream_end` with an end mark
// of `end_mark_length` bytes: the thumbnails follow the whole end mark.
// Nothing when it does not fit its field (or the end is not known to fit a
// size).
inline std::optional<std::uint32_t> thumbnail_offset_after(CheckedSize stream_end, std::size_t end_mark_length) {
  const auto thumbnail_start = (stream_end + end_mark_length).value();
  if (!thumbnail_start || *thumbnail_start < kThumbnailOffsetBase) return std::nullopt;
  return checked_narrow<std::uint32_t>(*thumbnail_start - kThumbnailOffsetBase, std::uint32_t{kThumbnailOffsetMax});
}

}  // namespace naldrix

#include "pes/csewseg_body.h"

#include <array>
#include <optional>

#include "pec/checked_size.h"
#include "pec/pec_stitch.h"
#include "pec/short_stitch_runs.h"
#include "pec/stitch_cursor.h"

namespace naldrix {

namespace {

// A block's header: its type, its color and the count of its points.
constexpr std::size_t kCountFieldInHeader = 4;

// Where a color block begins: the index of its first block (a jump block)
// over all blocks of the body, and its color.
struct ColorTableEntry {
  std::uint16_t block_index;
  std::uint16_t color;
};

// The body ends with a u32 0, one more for version 4; version 55 has a u32
// 0 and then the color-block list: for each color-table entry i, u32 0 and
// u32 i.
constexpr std::uint32_t kBodyClosingField = 0;
constexpr std::uint32_t kColorBlockListField = 0;

// A point: x then y as i16, the little-endian u32 whose low half is x.
constexpr std::size_t kPointBytes = 4;
PackedPoint point_bits(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint16_t>(x) | (std::uint32_t{static_cast<std::uint16_t>(y)} << 16);
}

// One walk over the stitch stream, writing blocks as it goes.
class SewingWalk {
 public:
  SewingWalk(const PecView& image, const PecBytes& bytes, PesVersion version, const DistinctColors& distinct_colors,
             OutputBuffer& buffer)
      : image_(image),
        version_(version),
        distinct_colors_(distinct_colors),
        buffer_(buffer),
        y_(static_cast<std::int16_t>(-static_cast<int>(image.height_01mm()))),
        cursor_(bytes, ColorChangeRule::lead_byte),
        color_(color_value(*image.color_index(0))) {
    color_table_[0] = {0, color_};
  }

  Refusal run(std::size_t block_count_position);
  std::size_t color_table_count() const { return color_table_count_; }
  PecStreamEnd stream_end() const { return cursor_.end_mark(); }
  const PointBounds& bounds() const { return bounds_; }

 private:
  enum class BlockEnd { end_mark, other };

  std::uint16_t color_value(std::uint8_t index) const {
    return version_ == PesVersion::v55 ? palette_slot_of(distinct_colors_, index) : index;
  }
  // The blocks written so far, as the u16 fields count them; nothing when
  // they are more.
  std::optional<std::uint16_t> block_count() const {
    return checked_narrow<std::uint16_t>((CheckedSize(jumps_) * 2 + splits_).value());
  }

  Refusal write_jump_block();
  Refusal take_jump_move(std::size_t& count);
  Refusal write_stitch_block(BlockEnd& end);
  std::size_t take_short_stitches(std::size_t count);
  Refusal meet_color_change();
  void write_closing_fields();

  std::size_t begin_block(std::uint16_t type);
  Refusal finish_block(std::size_t header_offset, std::size_t count);
  void append_current_point() { append_u32(buffer_, point_bits(x_, y_)); }
  void move_by(const PecStitch& stitch) {
    x_ = static_cast<std::int16_t>(x_ + stitch.x);
    y_ = static_cast<std::int16_t>(y_ + stitch.y);
    bounds_.take(x_, y_);
  }
  bool at_flagged_long_form() const {
    const RecordWindow window = cursor_.window();
    const std::uint8_t b = window.byte(0);
    return window.available() != 0 && is_long_form_byte(b) && (b & (kJumpFlag | kTrimFlag)) != 0;
  }

  const PecView& image_;
  const PesVersion version_;
  const DistinctColors& distinct_colors_;
  OutputBuffer& buffer_;

  std::int16_t x_ = 0;
  std::int16_t y_;
  StitchCursor cursor_;
  std::size_t color_block_ = 0;
  std::uint16_t color_;
  std::size_t jumps_ = 0;
  std::size_t splits_ = 0;
  bool start_with_jump_ = true;
  std::array<ColorTableEntry, kMaxColorBlocks> color_table_{};
  std::size_t color_table_count_ = 1;
  PointBounds bounds_;  // of the points reached by the records, not of the start
};

std::size_t SewingWalk::begin_block(std::uint16_t type) {
  buffer_.settle();  // the blocks before are whole
  const std::size_t header_offset = buffer_.offset();
  append_u16(buffer_, type);
  append_u16(buffer_, color_);
  append_u16(buffer_, 0);  // count, patched when the block has ended
  append_current_point();
  return header_offset;
}

Refusal SewingWalk::finish_block(std::size_t header_offset, std::size_t count) {
  const auto count_field = checked_add(header_offset, kCountFieldInHeader);
  const auto points = checked_narrow<std::uint16_t>(count);
  if (!count_field || !points) return Refusal::count_too_large;
  patch_u16(buffer_, *count_field, *points);
  return Refusal::none;
}

// A jump block starts at the current point and takes the record at the read
// position, then every record that follows with the jump or trim flag.
Refusal SewingWalk::write_jump_block() {
  const std::size_t header_offset = begin_block(kJumpBlockType);
  std::size_t count = 1;
  switch (cursor_.record()) {
    case PecRecord::past_end:
      return Refusal::no_end_mark;
    case PecRecord::end_mark:
    case PecRecord::color_change:
      // Nothing to jump by: the block holds its start point twice and the
      // stitch block after it meets the record.
      append_current_point();
      ++count;
      break;
    case PecRecord::stitch:
      if (const Refusal refusal = take_jump_move(count); refusal != Refusal::none) return refusal;
      break;
  }
  while (at_flagged_long_form()) {
    if (const Refusal refusal = take_jump_move(count); refusal != Refusal::none) return refusal;
  }
  append_u16(buffer_, kBlockSeparator);
  ++jumps_;
  start_with_jump_ = false;
  return finish_block(header_offset, count);
}

// Takes the record at the read position into the jump block, which holds
// `count` points, as a move.
Refusal SewingWalk::take_jump_move(std::size_t& count) {
  const auto stitch = cursor_.stitch();
  if (!stitch) return Refusal::no_end_mark;
  cursor_.pass_stitch(*stitch);
  move_by(*stitch);
  append_current_point();
  ++count;
  return Refusal::none;
}

Refusal SewingWalk::meet_color_change() {
  cursor_.pass_color_change();
  ++color_block_;
  // A color change beyond the announced color blocks would leave the color
  // list: such a stream does not match its header.
  const auto index = image_.color_index(color_block_);
  if (!index) return Refusal::more_color_changes_than_announced;
  const auto first_block = block_count();
  if (!first_block) return Refusal::count_too_large;
  color_ = color_value(*index);
  color_table_[color_table_count_++] = {*first_block, color_};
  start_with_jump_ = true;
  return Refusal::none;
}

// A stitch block starts at the current point and takes ordinary stitches
// until the end mark, a color change, a jump or trim record, or its
// 1000th point.
Refusal SewingWalk::write_stitch_block(BlockEnd& end) {
  const std::size_t header_offset = begin_block(kStitchBlockType);
  std::size_t count = 1;
  end = BlockEnd::other;
  for (;;) {
    count = take_short_stitches(count);
    if (count == kMaxStitchBlockPoints) {
      ++splits_;
      break;
    }
    const RecordWindow here = cursor_.window();
    const PecRecord record = cursor_.record(here);
    if (record == PecRecord::past_end) return Refusal::no_end_mark;
    if (record == PecRecord::end_mark) {
      end = BlockEnd::end_mark;
      break;
    }
    if (record == PecRecord::color_change) {
      if (const Refusal refusal = meet_color_change(); refusal != Refusal::none) return refusal;
      break;
    }
    const auto stitch = decode_pec_stitch(here);
    if (!stitch) return Refusal::no_end_mark;
    const std::uint16_t flags = stitch->flags();
    if (flags == (kLongFormBit | kJumpFlag) || flags == (kLongFormBit | kTrimFlag)) {
      // A move that is not sewn ends the block. It opens the next jump
      // block, unless it moves nowhere: then it is dropped.
      if (stitch->x == 0 && stitch->y == 0) cursor_.pass_stitch(*stitch);
      if (count == 1) {
        append_current_point();
        ++count;
      }
      start_with_jump_ = true;
      break;
    }
    cursor_.pass_stitch(*stitch);
    move_by(*stitch);
    append_current_point();
    if (++count == kMaxStitchBlockPoints) {
      ++splits_;
      break;
    }
  }
  if (end == BlockEnd::other) append_u16(buffer_, kBlockSeparator);
  return finish_block(header_offset, count);
}

// Most records are stitches of two short forms, ordinary stitches that need
// no test but their own: takes those at the read position into the stitch
// block, which holds `count` points, while it has room, and returns the new
// count. They are counted first, and their points go into room claimed for
// them all.
std::size_t SewingWalk::take_short_stitches(std::size_t count) {
  const ByteSpan pairs = cursor_.take_short_stitches(kMaxStitchBlockPoints - count);
  const std::size_t run = pairs.size() / 2;
  const auto points_size = checked_mul(run, kPointBytes);
  std::uint8_t* const points = points_size ? buffer_.claim(*points_size) : nullptr;
  // When the buffer has failed, the walk goes on without it, to refuse
  // what it would refuse.
  if (points != nullptr) {
    const PackedPoint last = write_short_run_points(pairs, point_bits(x_, y_), points, bounds_);
    buffer_.commit(*points_size);
    x_ = static_cast<std::int16_t>(last & 0xFFFF);
    y_ = static_cast<std::int16_t>(last >> 16);
  }
  return count + run;
}

void SewingWalk::write_closing_fields() {
  append_u16(buffer_, static_cast<std::uint16_t>(color_table_count_));
  for (std::size_t i = 0; i < color_table_count_; ++i) {
    append_u16(buffer_, color_table_[i].block_index);
    append_u16(buffer_, color_table_[i].color);
  }
  append_u32(buffer_, kBodyClosingField);
  if (version_ == PesVersion::v4) append_u32(buffer_, kBodyClosingField);
  if (version_ == PesVersion::v55) {
    append_u32(buffer_, kBodyClosingField);
    for (std::size_t i = 0; i < color_table_count_; ++i) {
      append_u32(buffer_, kColorBlockListField);
      append_u32(buffer_, static_cast<std::uint32_t>(i));
    }
  }
}

Refusal SewingWalk::run(std::size_t block_count_position) {
  for (;;) {
    if (start_with_jump_) {
      if (const Refusal refusal = write_jump_block(); refusal != Refusal::none) return refusal;
    }
    BlockEnd end;
    if (const Refusal refusal = write_stitch_block(end); refusal != Refusal::none) return refusal;
    if (end == BlockEnd::end_mark) break;
  }
  const auto blocks = block_count();
  if (!blocks) return Refusal::count_too_large;
  patch_u16(buffer_, block_count_position, *blocks);
  write_closing_fields();
  return Refusal::none;
}

}  // namespace

Refusal write_csewseg_body(const PecView& image, const PecBytes& stream_bytes, PesVersion version,
                           const DistinctColors& distinct_colors, std::size_t block_count_position,
                           OutputBuffer& buffer, CSewSegWalk& walk) {
  SewingWalk sewing(image, stream_bytes, version, distinct_colors, buffer);
  const Refusal refusal = sewing.run(block_count_position);
  if (refusal == Refusal::none) walk = {sewing.color_table_count(), sewing.stream_end(), sewing.bounds()};
  return refusal;
}

}  // namespace naldrix

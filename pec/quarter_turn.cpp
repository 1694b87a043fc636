#include "pec/quarter_turn.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "pec/pec_stitch.h"
#include "pec/short_stitch_runs.h"

namespace naldrix {

namespace {

// A stitch whose move exceeds this in x or y is marked: written with the
// trim flag unless it starts a color block.
constexpr int kUnmarkedMoveLimit = 128;
// Turns that one call applies at most.
constexpr int kMaxTurns = 3;

// The turned stream is written here. The block grows when it is full; `put`
// never writes past it.
class StreamWriter {
 public:
  StreamWriter(ByteBlock& block, std::size_t pos) : block_(block), pos_(pos) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }

  void put(const std::uint8_t* bytes, std::size_t count) {
    if (!ok_ || (count > block_.size() - pos_ && !grow(count))) return;
    std::memcpy(block_.data() + pos_, bytes, count);
    pos_ += count;
  }

  // Room for `count` bytes at the write position, to be filled and then
  // committed; nothing when memory cannot be had.
  std::uint8_t* claim(std::size_t count) {
    if (!ok_ || (count > block_.size() - pos_ && !grow(count))) return nullptr;
    return block_.data() + pos_;
  }
  // Moves the write position past `count` bytes of the last claim.
  void commit(std::size_t count) { pos_ += count; }

  // One stitch record, encoded in place when the longest record fits, else
  // through put.
  void put_record(int x, int y, std::uint8_t flag_bits) {
    if (ok_ && block_.size() - pos_ >= kMaxStitchRecordLength) {
      std::uint8_t* start = block_.data() + pos_;
      pos_ += static_cast<std::size_t>(encode_pec_stitch(x, y, flag_bits, start) - start);
      return;
    }
    std::uint8_t record[kMaxStitchRecordLength];
    const std::uint8_t* end = encode_pec_stitch(x, y, flag_bits, record);
    put(record, static_cast<std::size_t>(end - record));
  }

 private:
  // Doubles the block, or more when one put needs more.
  bool grow(std::size_t count) {
    ok_ = block_.resize(std::max(pos_ + count, 2 * block_.size()));
    return ok_;
  }

  ByteBlock& block_;
  std::size_t pos_;
  bool ok_ = true;
};

// A record read from the image is marked by its flag bits or its size.
bool is_marked(const PecCoordinate& x, const PecCoordinate& y) {
  const auto flagged = [](const PecCoordinate& c) { return c.long_form && (c.first_byte & kFlagBits) != 0; };
  return flagged(x) || flagged(y) || std::abs(x.value) > kUnmarkedMoveLimit ||
         std::abs(y.value) > kUnmarkedMoveLimit;
}

// A record that a turn writes, as the next turn reads it: with flag bits
// both its coordinates are long forms that carry them, without they carry
// none.
bool is_marked(int x, int y, std::uint8_t flag_bits) {
  return flag_bits != 0 || std::abs(x) > kUnmarkedMoveLimit || std::abs(y) > kUnmarkedMoveLimit;
}

// What one turn keeps from one record to the next.
struct TurnState {
  int height = 0;  // the height field of the image that the turn reads
  bool color_start_pending = true;
  bool first_stitch = true;
  int toggle = -1;  // none yet; then 1 and 0 in turn
  // Where the stream that the turn writes ends; the last turn's stream is
  // the writer's.
  std::size_t stream_end = kStitchStreamStart;
};

// One to three quarter turns, applied to each record in turn: what a turn
// writes is read by the next one at once, so that the image is walked once
// and only the last turn's stream is stored. A record of the last turn goes
// to the writer.
class TurnChain {
 public:
  TurnChain(const PecView& image, int turns, StreamWriter& writer) : turns_(turns), writer_(writer) {
    // The turns exchange width and height: every other one reads the width.
    for (int turn = 0; turn < kMaxTurns; ++turn) {
      states_[turn].height = turn % 2 == 0 ? image.height_01mm() : image.width_01mm();
    }
  }

  void take_stitch(int x, int y, bool marked) {
    if (!marked && plain_) {
      take_plain_stitch(x, y);
      return;
    }
    turn_stitch<0>(x, y, marked);
    plain_ = true;  // the stitch has passed every turn: none waits any more
  }

  // Takes the stitches of two short forms that follow at `pos` while no
  // turn waits, and returns the position after them.
  std::size_t take_short_stitches(ByteSpan in, std::size_t pos) {
    if (!plain_) return pos;
    switch (turns_) {
      case 1:
        return take_short_run<1>(in, pos);
      case 2:
        return take_short_run<2>(in, pos);
      default:
        return take_short_run<3>(in, pos);
    }
  }

  void take_color_change() {
    states_[0].color_start_pending = true;
    plain_ = false;
  }

  // Where the stream that turn `turn` (0 for the first), one before the
  // last, writes ends.
  std::size_t stream_end(int turn) const { return states_[turn].stream_end; }

 private:
  // An unmarked stitch (no flag bits, no move beyond 128) while no turn
  // waits for its first stitch or for the start of a color block: every
  // turn writes it as one record without flag bits, which leaves it
  // unmarked for the next turn. After one turn (x, y) is (-y, x), after two
  // (-x, -y), after three (y, -x). Returns where the record ends.
  template <int Turns>
  std::uint8_t* turn_plain_stitch(int x, int y, std::uint8_t* out, std::size_t (&between)[kMaxTurns - 1]) {
    if constexpr (Turns == 1) return encode_pec_stitch(-y, x, 0, out);
    between[0] += encoded_pec_stitch_length(-y, x, 0);
    if constexpr (Turns == 2) return encode_pec_stitch(-x, -y, 0, out);
    between[1] += encoded_pec_stitch_length(-x, -y, 0);
    return encode_pec_stitch(y, -x, 0, out);
  }

  void take_plain_stitch(int x, int y) {
    std::uint8_t record[kMaxStitchRecordLength];
    std::size_t between[kMaxTurns - 1] = {};
    std::uint8_t* end;
    switch (turns_) {
      case 1:
        end = turn_plain_stitch<1>(x, y, record, between);
        break;
      case 2:
        end = turn_plain_stitch<2>(x, y, record, between);
        break;
      default:
        end = turn_plain_stitch<3>(x, y, record, between);
        break;
    }
    add_between(between);
    writer_.put(record, static_cast<std::size_t>(end - record));
  }

  // Most records are stitches of two short forms, which are never marked:
  // they are turned in runs, written into room claimed for a run at a time.
  template <int Turns>
  std::size_t take_short_run(ByteSpan in, std::size_t pos) {
    constexpr std::size_t kRunLength = 4096;
    for (;;) {
      const std::size_t run = count_short_pec_stitches(in, pos, kRunLength);
      if (run == 0) return pos;
      std::uint8_t* const start = writer_.claim(run * kMaxStitchRecordLength);
      if (start == nullptr) return pos;
      std::size_t between[kMaxTurns - 1] = {};
      std::uint8_t* const out = turn_short_run<Turns>(in.data() + pos, run, start, between);
      add_between(between);
      writer_.commit(static_cast<std::size_t>(out - start));
      pos += 2 * run;
      if (run < kRunLength) return pos;
    }
  }

  void add_between(const std::size_t (&between)[kMaxTurns - 1]) {
    for (int turn = 0; turn + 1 < kMaxTurns; ++turn) states_[turn].stream_end += between[turn];
  }

  template <int Turn>
  void turn_stitch(int x, int y, bool marked);
  template <int Turn>
  void pass_on_stitch(int x, int y, std::uint8_t flag_bits);
  template <int Turn>
  void pass_on_color_change(std::uint8_t n);

  int turns_;
  StreamWriter& writer_;
  std::array<TurnState, kMaxTurns> states_;
  bool plain_ = false;  // no turn waits for a first stitch or a color start
};

// Each stitch (x, y) becomes (-y, x), the first one (H - y, x).
template <int Turn>
void TurnChain::turn_stitch(int x, int y, bool marked) {
  TurnState& state = states_[Turn];
  int new_x = state.first_stitch ? state.height - y : -y;
  int new_y = x;
  state.first_stitch = false;
  std::uint8_t flag_bits = marked ? kTrimFlag : 0;
  if (state.color_start_pending) {
    if (state.toggle < 0) {
      state.toggle = 1;
    } else {
      pass_on_color_change<Turn>(static_cast<std::uint8_t>(state.toggle + 1));
      state.toggle = (state.toggle + 1) % 2;
    }
    flag_bits = kJumpFlag;
    state.color_start_pending = false;
  }
  // One move as one stitch record, or as several records of the same kind
  // when a displacement lies beyond what one record can hold.
  do {
    const int part_x = std::clamp(new_x, kLongFormMin, kLongFormMax);
    const int part_y = std::clamp(new_y, kLongFormMin, kLongFormMax);
    pass_on_stitch<Turn>(part_x, part_y, flag_bits);
    new_x -= part_x;
    new_y -= part_y;
  } while (new_x != 0 || new_y != 0);
}

template <int Turn>
void TurnChain::pass_on_stitch(int x, int y, std::uint8_t flag_bits) {
  if constexpr (Turn + 1 < kMaxTurns) {
    if (Turn + 1 < turns_) {
      states_[Turn].stream_end += encoded_pec_stitch_length(x, y, flag_bits);
      turn_stitch<Turn + 1>(x, y, is_marked(x, y, flag_bits));
      return;
    }
  }
  writer_.put_record(x, y, flag_bits);
}

template <int Turn>
void TurnChain::pass_on_color_change(std::uint8_t n) {
  if constexpr (Turn + 1 < kMaxTurns) {
    if (Turn + 1 < turns_) {
      states_[Turn].stream_end += kColorChangeLength;
      states_[Turn + 1].color_start_pending = true;
      return;
    }
  }
  const std::uint8_t change[kColorChangeLength] = {kColorChangeByte, kColorChangeSecondByte, n};
  writer_.put(change, sizeof change);
}

// Room for the turned stream and what follows it, as a start: a record of
// two bytes yields at most four, one of three at most eight (a y of -2048
// turns into 2048: two records), the first stitch a few records more, and a
// written color change stands for at least one skipped. The block grows
// should more turns need more.
std::size_t turned_image_capacity(std::size_t input_size) {
  return kStitchStreamStart + 3 * (input_size - kStitchStreamStart) + 256;
}

}  // namespace

ResultCode rotate_quarter_turns(const PecView& image, int turns, PecImage& turned,
                                PecStreamEnd* input_end) {
  if (turns < 1 || turns > kMaxTurns) return kResultNotConvertible;
  const ByteSpan in = image.bytes();
  // A turned image is about as long as the input.
  ByteBlock block = ByteBlock::allocate(turned_image_capacity(in.size()), in.size());
  if (block.empty()) return kResultFileError;
  std::memcpy(block.data(), in.data(), kStitchStreamStart);
  if (turns % 2 == 1) {
    std::memcpy(block.data() + kWidthField, in.data() + kHeightField, 2);
    std::memcpy(block.data() + kHeightField, in.data() + kWidthField, 2);
  }

  StreamWriter writer(block, kStitchStreamStart);
  TurnChain chain(image, turns, writer);
  std::size_t pos = kStitchStreamStart;
  for (;;) {
    pos = chain.take_short_stitches(in, pos);
    if (const auto stitch = decode_short_pec_stitch(in, pos)) {
      chain.take_stitch(stitch->x, stitch->y, false);
      pos = stitch->next;
      continue;
    }
    const PecRecord record = pec_record_at(in, pos, ColorChangeRule::lead_and_marker);
    if (record == PecRecord::end_mark) break;
    if (record == PecRecord::past_end) return kResultNotConvertible;
    if (record == PecRecord::color_change) {
      pos += kColorChangeLength;
      chain.take_color_change();
      continue;
    }
    const auto x = decode_pec_coordinate(in, pos);
    const auto y = x ? decode_pec_coordinate(in, pos) : std::nullopt;
    if (!y) return kResultNotConvertible;
    chain.take_stitch(x->value, y->value, is_marked(*x, *y));
  }

  // The thumbnails follow the whole end mark, which is copied with the rest.
  // The thumbnail offset of every turned image, the last one's and those
  // between, must fit its field.
  const std::size_t stream_end = writer.pos();
  const std::size_t end_mark = end_mark_length(in, pos);
  writer.put(in.data() + pos, in.size() - pos);
  if (!writer.ok()) return kResultFileError;
  for (int turn = 0; turn + 1 < turns; ++turn) {
    if (chain.stream_end(turn) + end_mark - kThumbnailOffsetBase > kThumbnailOffsetMax) {
      return kResultNotConvertible;
    }
  }
  const std::size_t thumbnail_offset = stream_end + end_mark - kThumbnailOffsetBase;
  if (thumbnail_offset > kThumbnailOffsetMax) return kResultNotConvertible;
  std::uint8_t* out = block.data();
  out[kThumbnailOffsetField] = static_cast<std::uint8_t>(thumbnail_offset);
  out[kThumbnailOffsetField + 1] = static_cast<std::uint8_t>(thumbnail_offset >> 8);
  out[kThumbnailOffsetField + 2] = static_cast<std::uint8_t>(thumbnail_offset >> 16);

  if (!block.resize(writer.pos())) return kResultFileError;
  turned.block = std::move(block);
  if (input_end != nullptr) *input_end = {pos, end_mark};
  return kResultOk;
}

ResultCode rotate_quarter_turn(const PecView& image, PecImage& turned) {
  return rotate_quarter_turns(image, 1, turned);
}

}  // namespace naldrix

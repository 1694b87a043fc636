// Several quarter turns in one walk: each record goes through the turns one
// after another at once, so that only the last turn's stream is stored.

#include <algorithm>
#include <array>

#include "pec/checked_size.h"
#include "pec/quarter_turn.h"
#include "pec/short_stitch_runs.h"
#include "pec/stitch_walk.h"
#include "pec/turned_image_writer.h"

namespace naldrix {

namespace {

// Turns that one call applies at most.
constexpr int kMaxTurns = 3;

// What one turn keeps from one record to the next.
struct TurnState {
  int height = 0;  // the height field of the image that the turn reads
  bool color_start_pending = true;
  bool first_stitch = true;
  int toggle = -1;  // none yet; then 1 and 0 in turn
  // Where the stream that the turn writes ends; the last turn's stream is
  // the writer's.
  CheckedSize stream_end = kStitchStreamStart;
};

// One to three quarter turns, applied to each record in turn: what a turn
// writes is read by the next one at once. A record of the last turn goes to
// the writer.
class TurnChain {
 public:
  TurnChain(const PecView& image, int turns, TurnedImageWriter& writer) : turns_(turns), writer_(writer) {
    // The turns exchange width and height: every other one reads the width.
    for (int turn = 0; turn < kMaxTurns; ++turn) {
      states_[turn].height = turn % 2 == 0 ? image.height_01mm() : image.width_01mm();
    }
  }

  void turn_stitch(const PecStitch& stitch) {
    const bool marked = is_marked(stitch);
    if (!marked && no_turn_waits_) {
      turn_unmarked_stitch(stitch.x, stitch.y);
      return;
    }
    turn_stitch<0>(stitch.x, stitch.y, marked);
    no_turn_waits_ = true;  // the stitch has passed every turn
  }

  // Whether runs of stitches of two short forms can be turned many at a
  // time: no turn waits for its first stitch or for the start of a color
  // block.
  bool takes_short_runs() const { return no_turn_waits_; }

  // Turns a run of stitches of two short forms, its (x, y) byte pairs.
  void turn_short_stitches(ByteSpan pairs) {
    switch (turns_) {
      case 1:
        return turn_short_run_by<1>(pairs);
      case 2:
        return turn_short_run_by<2>(pairs);
      default:
        return turn_short_run_by<3>(pairs);
    }
  }

  void enter_color_block() {
    states_[0].color_start_pending = true;
    no_turn_waits_ = false;
  }

  // Where the stream that turn `turn` (0 for the first), one before the
  // last, writes ends.
  CheckedSize stream_end(int turn) const { return states_[turn].stream_end; }

 private:
  // An unmarked stitch while no turn waits for its first stitch or for the
  // start of a color block: every turn writes it as one record without flag
  // bits, which leaves it unmarked for the next turn. After one turn (x, y)
  // is (-y, x), after two (-x, -y), after three (y, -x).
  void turn_unmarked_stitch(int x, int y) {
    const int turned_x[kMaxTurns] = {-y, -x, y};
    const int turned_y[kMaxTurns] = {x, -y, -x};
    for (int turn = 0; turn + 1 < turns_; ++turn) {
      states_[turn].stream_end += encoded_pec_stitch_length(turned_x[turn], turned_y[turn], 0);
    }
    writer_.put_record(turned_x[turns_ - 1], turned_y[turns_ - 1], 0);
  }

  // Most records are stitches of two short forms, which are never marked:
  // they are turned in runs, written into room claimed for a run at a time.
  template <int Turns>
  void turn_short_run_by(ByteSpan pairs) {
    const auto room_size = checked_mul(pairs.size() / 2, kMaxStitchRecordLength);
    std::uint8_t* const room = room_size ? writer_.claim(*room_size) : nullptr;
    // Where memory has run out, nothing more is written, and the walk goes
    // on only to find where the stream ends.
    if (room == nullptr) return;
    EarlierTurnLengths earlier;
    std::uint8_t* const end = turn_short_run<Turns>(pairs, room, earlier);
    states_[0].stream_end += earlier.first;
    states_[1].stream_end += earlier.second;
    writer_.commit(static_cast<std::size_t>(end - room));
  }

  template <int Turn>
  void turn_stitch(int x, int y, bool marked);
  template <int Turn>
  void pass_on_stitch(int x, int y, std::uint8_t flag_bits);
  template <int Turn>
  void pass_on_color_change(std::uint8_t n);

  int turns_;
  TurnedImageWriter& writer_;
  std::array<TurnState, kMaxTurns> states_;
  bool no_turn_waits_ = false;  // for a first stitch or a color start
};

// Each stitch (x, y) becomes (-y, x), the first one (H - y, x).
template <int Turn>
void TurnChain::turn_stitch(int x, int y, bool marked) {
  TurnState& state = states_[Turn];
  const int new_x = state.first_stitch ? state.height - y : -y;
  const int new_y = x;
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
  write_turned_move(new_x, new_y, [&](int part_x, int part_y) { pass_on_stitch<Turn>(part_x, part_y, flag_bits); });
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
  writer_.put_color_change(n);
}

}  // namespace

Refusal rotate_quarter_turns(const PecView& image, int turns, Memory& memory, TurnedImage& turned) {
  turns = std::clamp(turns, 1, kMaxTurns);
  const PecBytes& in = image.bytes();
  TurnedImageWriter writer(image, turns, memory);
  TurnChain chain(image, turns, writer);
  std::size_t stitches = 0;
  StitchCursor cursor(in, ColorChangeRule::lead_and_marker);
  std::optional<PecStreamEnd> end;
  const auto turn_stitch = [&](const PecStitch& stitch) {
    ++stitches;
    chain.turn_stitch(stitch);
  };
  do {
    // A run is taken a stretch of kRunLength stitches at a time, so that
    // the room claimed for it stays small.
    constexpr std::size_t kRunLength = 4096;
    while (chain.takes_short_runs()) {
      const ByteSpan pairs = cursor.take_short_stitches(kRunLength);
      if (pairs.empty()) break;
      stitches += pairs.size() / 2;
      chain.turn_short_stitches(pairs);
      if (pairs.size() / 2 < kRunLength) break;
    }
  } while (take_pec_record(cursor, end, turn_stitch, [&] { chain.enter_color_block(); }));
  if (!end) return Refusal::no_end_mark;
  turned.input_end = *end;
  turned.input_stitches = stitches;
  if (const Refusal refusal = writer.finish(image, turned.input_end, turned.bytes); refusal != Refusal::none) {
    return refusal;
  }
  // The thumbnail offset of every turned image between must fit its field.
  for (int turn = 0; turn + 1 < turns; ++turn) {
    if (!thumbnail_offset_after(chain.stream_end(turn), turned.input_end.length)) return Refusal::count_too_large;
  }
  return Refusal::none;
}

}  // namespace naldrix

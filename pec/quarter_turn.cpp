#include "pec/quarter_turn.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pec/pec_stitch.h"

namespace naldrix {

namespace {

// A stitch whose move exceeds this in x or y is marked: written with the
// trim flag unless it starts a color block.
constexpr int kUnmarkedMoveLimit = 128;

// The turned stream is written here; `put` refuses to write past the block.
class StreamWriter {
 public:
  StreamWriter(std::uint8_t* data, std::size_t capacity, std::size_t pos)
      : data_(data), capacity_(capacity), pos_(pos) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }

  void put(const std::uint8_t* bytes, std::size_t count) {
    if (!ok_ || count > capacity_ - pos_) {
      ok_ = false;
      return;
    }
    std::memcpy(data_ + pos_, bytes, count);
    pos_ += count;
  }

  // One stitch record, encoded in place when the longest record fits, else
  // through put, which checks its exact length.
  void put_record(int x, int y, std::uint8_t flag_bits) {
    if (ok_ && capacity_ - pos_ >= kMaxStitchRecordLength) {
      pos_ = static_cast<std::size_t>(encode_pec_stitch(x, y, flag_bits, data_ + pos_) - data_);
      return;
    }
    std::uint8_t record[kMaxStitchRecordLength];
    const std::uint8_t* end = encode_pec_stitch(x, y, flag_bits, record);
    put(record, static_cast<std::size_t>(end - record));
  }

  // One move as one stitch record, or as several records of the same kind
  // when a displacement lies beyond what one record can hold.
  void put_move(int x, int y, std::uint8_t flag_bits) {
    do {
      const int part_x = std::clamp(x, kLongFormMin, kLongFormMax);
      const int part_y = std::clamp(y, kLongFormMin, kLongFormMax);
      put_record(part_x, part_y, flag_bits);
      x -= part_x;
      y -= part_y;
    } while (x != 0 || y != 0);
  }

 private:
  std::uint8_t* data_;
  std::size_t capacity_;
  std::size_t pos_;
  bool ok_ = true;
};

bool is_marked(const PecCoordinate& x, const PecCoordinate& y) {
  const auto flagged = [](const PecCoordinate& c) { return c.long_form && (c.first_byte & kFlagBits) != 0; };
  return flagged(x) || flagged(y) || std::abs(x.value) > kUnmarkedMoveLimit ||
         std::abs(y.value) > kUnmarkedMoveLimit;
}

// Room for the turned stream and what follows it: a record of two bytes
// yields at most four, one of three at most eight (a y of -2048 turns into
// 2048: two records), the first stitch a few records more, and a written
// color change stands for at least one skipped.
std::size_t turned_image_capacity(std::size_t input_size) {
  return kStitchStreamStart + 3 * (input_size - kStitchStreamStart) + 256;
}

}  // namespace

ResultCode rotate_quarter_turn(const PecView& image, PecImage& turned) {
  const ByteSpan in = image.bytes();
  const std::size_t capacity = turned_image_capacity(in.size());
  ByteBlock block = ByteBlock::allocate(capacity);
  if (block.empty()) return kResultFileError;

  std::uint8_t* out = block.data();
  std::memcpy(out, in.data(), kStitchStreamStart);
  std::memcpy(out + kWidthField, in.data() + kHeightField, 2);
  std::memcpy(out + kHeightField, in.data() + kWidthField, 2);

  StreamWriter writer(out, capacity, kStitchStreamStart);
  const int height = image.height_01mm();
  bool color_start_pending = true;
  bool first_stitch = true;
  int toggle = -1;  // none yet; then 1 and 0 in turn
  std::size_t pos = kStitchStreamStart;
  for (;;) {
    int x;
    int y;
    bool marked = false;
    // Most records are stitches of two short forms, which are never marked.
    if (const auto stitch = decode_short_pec_stitch(in, pos)) {
      x = stitch->x;
      y = stitch->y;
      pos = stitch->next;
    } else {
      const PecRecord record = pec_record_at(in, pos, ColorChangeRule::lead_and_marker);
      if (record == PecRecord::end_mark) break;
      if (record == PecRecord::past_end) return kResultNotConvertible;
      if (record == PecRecord::color_change) {
        pos += kColorChangeLength;
        color_start_pending = true;
        continue;
      }
      const auto coordinate_x = decode_pec_coordinate(in, pos);
      const auto coordinate_y = coordinate_x ? decode_pec_coordinate(in, pos) : std::nullopt;
      if (!coordinate_y) return kResultNotConvertible;
      x = coordinate_x->value;
      y = coordinate_y->value;
      marked = is_marked(*coordinate_x, *coordinate_y);
    }
    const int new_x = first_stitch ? height - y : -y;
    const int new_y = x;
    first_stitch = false;
    if (color_start_pending) {
      if (toggle < 0) {
        toggle = 1;
      } else {
        const std::uint8_t change[kColorChangeLength] = {kColorChangeByte, kColorChangeSecondByte,
                                                         static_cast<std::uint8_t>(toggle + 1)};
        writer.put(change, sizeof change);
        toggle = (toggle + 1) % 2;
      }
      writer.put_move(new_x, new_y, kJumpFlag);
      color_start_pending = false;
    } else {
      writer.put_move(new_x, new_y, marked ? kTrimFlag : 0);
    }
  }

  // The thumbnails follow the whole end mark, which is copied with the rest.
  const std::size_t stream_end = writer.pos();
  const std::size_t thumbnail_start = stream_end + end_mark_length(in, pos);
  writer.put(in.data() + pos, in.size() - pos);
  if (!writer.ok()) return kResultNotConvertible;
  const std::size_t thumbnail_offset = thumbnail_start - kThumbnailOffsetBase;
  if (thumbnail_offset > kThumbnailOffsetMax) return kResultNotConvertible;
  out[kThumbnailOffsetField] = static_cast<std::uint8_t>(thumbnail_offset);
  out[kThumbnailOffsetField + 1] = static_cast<std::uint8_t>(thumbnail_offset >> 8);
  out[kThumbnailOffsetField + 2] = static_cast<std::uint8_t>(thumbnail_offset >> 16);

  if (!block.resize(writer.pos())) return kResultFileError;
  turned.block = std::move(block);
  return kResultOk;
}

}  // namespace naldrix

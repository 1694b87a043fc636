#pragma once

// The byte code of the PEC stitch stream: how a record is recognised, how a
// stitch record is decoded and how one is written. Displacements are in
// units of 0.1 mm.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "pec/byte_block.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace naldrix {

inline constexpr std::uint8_t kEndMarkByte = 0xFF;        // ends the stream
inline constexpr std::uint8_t kColorChangeByte = 0xFE;    // first byte of a color change
inline constexpr std::uint8_t kColorChangeSecondByte = 0xB0;
inline constexpr std::size_t kColorChangeLength = 3;      // FE B0 n
inline constexpr std::size_t kMaxStitchRecordLength = 4;  // two long forms

// First byte of a coordinate: bit 7 marks the long form, bits 4 to 6 are its
// flag bits.
inline constexpr std::uint8_t kLongFormBit = 0x80;
inline constexpr std::uint8_t kJumpFlag = 0x10;
inline constexpr std::uint8_t kTrimFlag = 0x20;
inline constexpr std::uint8_t kFlagBits = 0x70;
inline constexpr std::uint8_t kLastLongFormByte = 0xFD;  // 0xFE and 0xFF are one-byte values

// Range of one coordinate: the long form is a 12-bit two's-complement number,
// the short form holds -64 to 63.
inline constexpr int kLongFormMin = -2048;
inline constexpr int kLongFormMax = 2047;
inline constexpr int kShortFormMin = -64;
inline constexpr int kShortFormMax = 63;

// One coordinate as read from the stream.
struct PecCoordinate {
  std::int16_t value;
  std::uint8_t first_byte;
  bool long_form;
};

// A decoded stitch record. `flags` holds the upper nibble of the x
// coordinate's first byte when x is in the long form, else 0.
struct PecStitch {
  int x;
  int y;
  std::uint16_t flags;
  std::size_t next;  // offset of the byte after the record
};

// The value of a short form, 0x00 to 0x7F: its seven bits as a
// two's-complement number (0x40 to 0x7F are -64 to -1).
inline constexpr int short_form_value(std::uint8_t b) { return (b ^ 0x40) - 0x40; }

// The values of the short forms, looked up where every stitch is decoded.
inline constexpr auto kShortFormValues = [] {
  std::array<std::int8_t, 0x80> values{};
  for (int b = 0; b < 0x80; ++b) values[b] = static_cast<std::int8_t>(short_form_value(static_cast<std::uint8_t>(b)));
  return values;
}();

// The value of a one-byte coordinate (short form, or 0xFE and 0xFF).
inline std::int16_t one_byte_value(std::uint8_t b) {
  return static_cast<std::int16_t>(b < kLongFormBit ? short_form_value(b) : b);
}

// Whether `b`, as a coordinate's first byte, begins a long form.
inline bool is_long_form_byte(std::uint8_t b) { return b >= kLongFormBit && b <= kLastLongFormByte; }

// The coordinate whose first byte is at `at`, with the byte after it when
// it is a long form: its value, and its length in `length`.
inline int pec_coordinate_at(const std::uint8_t* at, std::size_t& length) {
  const std::uint8_t b = at[0];
  if (is_long_form_byte(b)) {
    length = 2;
    return ((((b & 0x0F) << 8) | at[1]) ^ 0x800) - 0x800;  // twelve bits, two's complement
  }
  length = 1;
  return one_byte_value(b);
}

// Decodes one coordinate at `pos` and moves `pos` past it. Returns nothing
// when the coordinate would run past the end of `bytes`.
inline std::optional<PecCoordinate> decode_pec_coordinate(ByteSpan bytes, std::size_t& pos) {
  if (pos >= bytes.size()) return std::nullopt;
  const std::uint8_t b = bytes[pos];
  const bool long_form = is_long_form_byte(b);
  if (long_form && bytes.size() - pos < 2) return std::nullopt;
  std::size_t length;
  const int value = pec_coordinate_at(bytes.data() + pos, length);
  pos += length;
  return PecCoordinate{static_cast<std::int16_t>(value), b, long_form};
}

// Decodes the stitch record at `pos`, a record start that is neither an end
// mark nor a color change. Returns nothing when the record would run past
// the end of `bytes`.
inline std::optional<PecStitch> decode_pec_stitch(ByteSpan bytes, std::size_t pos) {
  if (pos <= bytes.size() && bytes.size() - pos >= kMaxStitchRecordLength) {
    // The longest record fits: its bytes need no test each.
    const std::uint8_t* const at = bytes.data() + pos;
    std::size_t x_length;
    std::size_t y_length;
    const int x = pec_coordinate_at(at, x_length);
    const int y = pec_coordinate_at(at + x_length, y_length);
    const std::uint16_t flags = x_length == 2 ? (at[0] & 0xF0) : 0;
    return PecStitch{x, y, flags, pos + x_length + y_length};
  }
  const auto x = decode_pec_coordinate(bytes, pos);
  if (!x) return std::nullopt;
  const auto y = decode_pec_coordinate(bytes, pos);
  if (!y) return std::nullopt;
  const std::uint16_t flags = x->long_form ? (x->first_byte & 0xF0) : 0;
  return PecStitch{x->value, y->value, flags, pos};
}

// Decodes the commonest record, a stitch whose x and y are both short
// forms, at `pos`, which may be any record start. Both of its bytes lie
// below 0x80, so that no reader can take it for an end mark, a color change
// or a long form: it is a plain stitch for all of them, found by one test.
// Returns nothing for any other record, which the caller then recognises
// and decodes as usual.
inline std::optional<PecStitch> decode_short_pec_stitch(ByteSpan bytes, std::size_t pos) {
  if (bytes.size() < 2 || pos > bytes.size() - 2) return std::nullopt;
  const std::uint8_t x = bytes[pos];
  const std::uint8_t y = bytes[pos + 1];
  if (((x | y) & kLongFormBit) != 0) return std::nullopt;
  return PecStitch{kShortFormValues[x], kShortFormValues[y], 0, pos + 2};
}

// The number of stitches of two short forms, up to `most`, that follow one
// another from `pos` on, all inside `bytes`: the records that
// decode_short_pec_stitch takes, found eight bytes at a time. Their bytes
// may then be read as pairs without further checks.
inline std::size_t count_short_pec_stitches(ByteSpan bytes, std::size_t pos,
                                            std::size_t most = SIZE_MAX) {
  if (pos >= bytes.size()) return 0;
  const std::size_t pairs = std::min((bytes.size() - pos) / 2, most);
  const std::uint8_t* const first = bytes.data() + pos;
  std::size_t count = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: the first with its top bit set ends the run.
  for (; pairs - count >= 8; count += 8) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2 * count));
    const auto long_forms = static_cast<unsigned>(_mm_movemask_epi8(sixteen));
    if (long_forms != 0) return count + static_cast<std::size_t>(std::countr_zero(long_forms)) / 2;
  }
#endif
  constexpr std::uint64_t kLongFormBits = 0x8080808080808080;
  for (; pairs - count >= 4; count += 4) {
    std::uint64_t eight;
    std::memcpy(&eight, first + 2 * count, sizeof eight);
    if ((eight & kLongFormBits) != 0) break;
  }
  while (count < pairs && ((first[2 * count] | first[2 * count + 1]) & kLongFormBit) == 0) ++count;
  return count;
}

// A coordinate is written in the short form when there are no flag bits
// and the value allows, else in the long form.
inline bool takes_short_form(int v, std::uint8_t flag_bits) {
  return flag_bits == 0 && v >= kShortFormMin && v <= kShortFormMax;
}

// Writes one coordinate at `out` and returns the position after it.
inline std::uint8_t* encode_pec_coordinate(int v, std::uint8_t flag_bits, std::uint8_t* out) {
  if (takes_short_form(v, flag_bits)) {
    // 0 to 63 as they are, -64 to -1 as v + 128: the low seven bits of v.
    *out++ = static_cast<std::uint8_t>(v & 0x7F);
  } else {
    const unsigned bits = static_cast<unsigned>(v) & 0x0FFF;
    *out++ = static_cast<std::uint8_t>(kLongFormBit | flag_bits | (bits >> 8));
    *out++ = static_cast<std::uint8_t>(bits & 0xFF);
  }
  return out;
}

// The length of the record that encode_pec_stitch writes for a move.
inline std::size_t encoded_pec_stitch_length(int x, int y, std::uint8_t flag_bits) {
  return (takes_short_form(x, flag_bits) ? 1 : 2) + (takes_short_form(y, flag_bits) ? 1 : 2);
}

// Writes one stitch record at `out`, which has room for
// kMaxStitchRecordLength bytes, and returns the position after it. Both
// values must lie in kLongFormMin..kLongFormMax; `flag_bits` is 0, kJumpFlag
// or kTrimFlag and applies to both coordinates.
inline std::uint8_t* encode_pec_stitch(int x, int y, std::uint8_t flag_bits, std::uint8_t* out) {
  out = encode_pec_coordinate(x, flag_bits, out);
  return encode_pec_coordinate(y, flag_bits, out);
}

// What a record start holds, as one of the stream's readers sees it.
enum class PecRecord { stitch, color_change, end_mark, past_end };

// Which bytes a reader takes for a color change.
enum class ColorChangeRule {
  lead_byte,        // a 0xFE alone (the CSewSeg walk)
  lead_and_marker,  // 0xFE followed by 0xB0 (quarter turn, thumbnails)
};

// Recognises the record at `pos`. Every reader ends the stream at 0xFF and
// at 0x00 directly followed by 0xFF; a 0x00 0xFF is never a valid stitch.
inline PecRecord pec_record_at(ByteSpan bytes, std::size_t pos, ColorChangeRule rule) {
  if (pos >= bytes.size()) return PecRecord::past_end;
  const std::uint8_t b = bytes[pos];
  if (b == kEndMarkByte) return PecRecord::end_mark;
  const bool has_next = bytes.size() - pos >= 2;
  if (b == 0x00 && has_next && bytes[pos + 1] == kEndMarkByte) return PecRecord::end_mark;
  if (b == kColorChangeByte &&
      (rule == ColorChangeRule::lead_byte ||
       (has_next && bytes[pos + 1] == kColorChangeSecondByte))) {
    return PecRecord::color_change;
  }
  return PecRecord::stitch;
}

// Length of the end mark at `pos`: 1 for 0xFF, 2 for 0x00 0xFF.
inline std::size_t end_mark_length(ByteSpan bytes, std::size_t pos) {
  return bytes[pos] == kEndMarkByte ? 1 : 2;
}

}  // namespace naldrix

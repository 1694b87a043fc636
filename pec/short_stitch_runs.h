#pragma once

// Runs of stitches whose x and y are both short forms are most of every
// design. Both bytes of such a record lie below 0x80, so that no reader can
// take it for an end mark, a color change or a long form: it is a plain
// stitch for all of them. These functions find and take a whole run at a
// time: sixteen bytes at once where the vector paths are built, one stitch
// after another elsewhere, with the same result. Each has a twin that always
// goes one stitch at a time, by which the tests check it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "naldrix.h"
#include "pec/pec_stitch.h"
#include "pec/vector_code.h"

namespace naldrix {

// The number of stitches of two short forms, up to `most`, that follow one
// another from the start of `bytes`, all inside it. The first 2 × count
// bytes are then the run's (x, y) byte pairs.
inline std::size_t count_short_pec_stitches_one_by_one(ByteSpan bytes, std::size_t most = SIZE_MAX) {
  const std::size_t pairs = bytes.size() / 2 < most ? bytes.size() / 2 : most;
  std::size_t count = 0;
  while (count < pairs && ((bytes[2 * count] | bytes[2 * count + 1]) & kLongFormBit) == 0) ++count;
  return count;
}

inline std::size_t count_short_pec_stitches(ByteSpan bytes, std::size_t most = SIZE_MAX) {
  const std::size_t pairs = bytes.size() / 2 < most ? bytes.size() / 2 : most;
  std::size_t count = 0;
#if NALDRIX_SSE2
  // Sixteen bytes at a time: the first with its top bit set ends the run.
  for (; pairs - count >= 8; count += 8) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + 2 * count));
    const auto long_forms = static_cast<unsigned>(_mm_movemask_epi8(sixteen));
    if (long_forms != 0) return count + static_cast<std::size_t>(std::countr_zero(long_forms)) / 2;
  }
  // Then eight bytes at once, where they are left.
  if (pairs - count >= 4) {
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes.data() + 2 * count));
    const auto long_forms = static_cast<unsigned>(_mm_movemask_epi8(eight)) & 0xFF;
    if (long_forms != 0) return count + static_cast<std::size_t>(std::countr_zero(long_forms)) / 2;
    count += 4;
  }
#endif
  return count + count_short_pec_stitches_one_by_one(bytes.subspan(2 * count), pairs - count);
}

// A point as the CSewSeg body holds it: the little-endian u32 whose low
// half is x and whose high half is y, both i16.
using PackedPoint = std::uint32_t;

// Writes the point reached after each stitch of the run `pairs` (x byte, y
// byte, pairs.size() / 2 stitches), starting from `from`, as four
// little-endian bytes at `out`, which has room for them; x and y wrap as
// i16. Returns the last point (`from` for none).
PackedPoint write_short_run_points(ByteSpan pairs, PackedPoint from, std::uint8_t* out);
PackedPoint write_short_run_points_one_by_one(ByteSpan pairs, PackedPoint from, std::uint8_t* out);

// The lengths of the streams that the turns before the last write, the
// first turn's and the second's, as a run adds to them.
struct EarlierTurnLengths {
  std::size_t first = 0;
  std::size_t second = 0;
};

// The records that `Turns` (1 to 3) quarter turns make of the stitches of
// the run `pairs`, while no turn waits for a first stitch or a color start:
// after one turn (x, y) is (-y, x), after two (-x, -y), after three
// (y, -x), each written as one record without flag bits. A short form's
// byte is its value modulo 128, so a turn keeps it or negates it modulo
// 128, save for -64 (0x40), whose negation 64 takes the long form. Writes
// the last turn's records at `out`, which has room for four bytes a
// stitch, and returns where they end; adds what the turns before the last
// write to `earlier`.
template <int Turns>
std::uint8_t* turn_short_run(ByteSpan pairs, std::uint8_t* out, EarlierTurnLengths& earlier);
template <int Turns>
std::uint8_t* turn_short_run_one_by_one(ByteSpan pairs, std::uint8_t* out, EarlierTurnLengths& earlier);

}  // namespace naldrix

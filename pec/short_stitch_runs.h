#pragma once

// Runs of stitches of two short forms, as count_short_pec_stitches finds
// them, are most of every design. These functions take a whole run at a
// time: sixteen bytes at once where the processor has vector registers, one
// stitch after another elsewhere, with the same result. Each has a twin that
// always goes one stitch at a time, by which the tests check it.

#include <cstddef>
#include <cstdint>

namespace naldrix {

// A point as the CSewSeg body holds it: the little-endian u32 whose low
// half is x and whose high half is y, both i16.
using PackedPoint = std::uint32_t;

// Writes the point reached after each of the `count` stitches at `pairs`
// (x byte, y byte), starting from `from`, as four little-endian bytes at
// `out`; x and y wrap as i16. Returns the last point (`from` for none).
PackedPoint write_short_run_points(const std::uint8_t* pairs, std::size_t count, PackedPoint from,
                                   std::uint8_t* out);
PackedPoint write_short_run_points_one_by_one(const std::uint8_t* pairs, std::size_t count,
                                              PackedPoint from, std::uint8_t* out);

// The records that `turns` (1 to 3) quarter turns make of the `count`
// stitches at `pairs`, while no turn waits for a first stitch or a color
// start: after one turn (x, y) is (-y, x), after two (-x, -y), after three
// (y, -x), each written as one record without flag bits. A short form's
// byte is its value modulo 128, so a turn keeps it or negates it modulo
// 128, save for -64 (0x40), whose negation 64 takes the long form. Writes
// the last turn's records at `out`, which has room for four bytes a
// stitch, and returns where they end; adds the length of what the turns
// before the last write to `between` (the first turn's, then the second's).
template <int Turns>
std::uint8_t* turn_short_run(const std::uint8_t* pairs, std::size_t count, std::uint8_t* out,
                             std::size_t (&between)[2]);
template <int Turns>
std::uint8_t* turn_short_run_one_by_one(const std::uint8_t* pairs, std::size_t count, std::uint8_t* out,
                                        std::size_t (&between)[2]);

}  // namespace naldrix

#pragma once

#include <cstddef>
#include <cstdint>

#include "pec/pec_image.h"
#include "pec/result_code.h"
#include "pec/stitch_walk.h"
#include "pes/output_buffer.h"
#include "pes/pes_version.h"
#include "pes/thread_list.h"

namespace naldrix {

// Block types of the CSewSeg body.
inline constexpr std::uint16_t kStitchBlockType = 0;
inline constexpr std::uint16_t kJumpBlockType = 1;
// Two bytes 03 80 between one block and the next.
inline constexpr std::uint16_t kBlockSeparator = 0x8003;
// A stitch block holds at most this many points; a longer run continues in
// a new stitch block that repeats the last point.
inline constexpr std::size_t kMaxStitchBlockPoints = 1000;
// Counts of points and blocks are u16 fields.
inline constexpr std::size_t kMaxU16Count = 0xFFFF;

// Header of a block, followed by `count` points of two i16 each.
struct StitchBlockHeader {
  std::uint16_t type;
  std::uint16_t color;
  std::uint16_t count;
};

// Where a color block begins: the index of its first block (a jump block)
// over all blocks of the body, and its color.
struct ColorTableEntry {
  std::uint16_t block_index;
  std::uint16_t color;
};

// What the walk of the CSewSeg body found: N, the number of color-table
// entries, and the end mark at which it stopped.
struct CSewSegWalk {
  std::size_t color_table_count = 0;
  PecStreamEnd stream_end{0, 0};
};

// Appends the CSewSeg body: the design's stitches in absolute coordinates
// as jump and stitch blocks, the color table and the closing fields, and
// patches the block count of the CEmbOne section; `walk` tells what the
// walk found. A stream that leaves the image, has no end mark, holds more
// color changes than the header announces or exceeds a u16 count is
// refused with kResultNotConvertible.
ResultCode write_csewseg_body(const PecView& image, PesVersion version,
                              const DistinctColors& distinct_colors,
                              std::size_t block_count_position, OutputBuffer& buffer,
                              CSewSegWalk& walk);

}  // namespace naldrix

#pragma once

// A design's sewn lines placed in its picture, decoded from the stream once
// (walk_sewn_lines, naldrix_drawing.h) for every band of rows that draws
// them: runs of points in pixels, each run one color block's lines that
// follow one another without a move between them, in stream order.

#include <cstddef>
#include <cstdint>
#include <span>

#include "naldrix.h"
#include "render/stitch_lines.h"

namespace naldrix {

// A point of a line in the picture, in pixels from the top left corner.
struct PicturePoint {
  float x, y;
};

// Lines from each of its points to the next, in one block's thread.
struct PictureRun {
  std::uint32_t first;  // its first point
  std::uint32_t count;  // its points, at least two
  std::int32_t color_block;
  float top, bottom;  // the least and greatest y of its points
};

class PictureLines {
 public:
  // The sewn lines of `pec_image` in one walk, placed in a picture of width
  // x height by their bounds (`place`, place_picture), with memory from
  // `memory`. Refuses with no_end_mark when the stream runs off the image,
  // out_of_memory, and count_too_large for a stream of more points than
  // 32 bits count.
  Refusal read(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, Memory& memory,
               PicturePlacement& place);

  std::span<const PicturePoint> points() const {
    return {reinterpret_cast<const PicturePoint*>(points_.data()), point_count_};
  }
  std::span<const PictureRun> runs() const { return {reinterpret_cast<const PictureRun*>(runs_.data()), run_count_}; }
  // The pixels that the lines reach, with their round ends, added up: what
  // drawing them costs at most.
  std::uint64_t reach_pixels() const { return reach_pixels_; }

 private:
  friend class PictureLineReader;
  OwnedBytes points_;
  OwnedBytes runs_;
  std::size_t point_count_ = 0;
  std::size_t run_count_ = 0;
  std::uint64_t reach_pixels_ = 0;
};

}  // namespace naldrix

#pragma once

// A design's stitches and threads, for the front ends that draw it: the
// stitches as a machine sews them, the thread colors of the built-in
// palette, and the PEC image that a PEC or PES file is sewn from.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "naldrix.h"

namespace naldrix {

// A stitch record as a machine sews it: where it ends, from (0, 0) at the
// start of the stream, in 0.1 mm.
struct DesignStitch {
  std::int32_t x;
  std::int32_t y;
  std::int32_t color_block;  // 0 for the first, one more after each color change
  std::int32_t flags;        // x's first byte's upper nibble when x is a long form, else 0
};
// The bits of DesignStitch::flags, from naldrix_design_flags.def.
namespace design_flag {
#define NALDRIX_DESIGN_FLAG(name, value) inline constexpr std::int32_t name = value;
#include "naldrix_design_flags.def"
#undef NALDRIX_DESIGN_FLAG
}  // namespace design_flag

// The lines that a design's thread lays, as every picture of it draws them
// (the thumbnailers', the overview's, the page's): each stitch that sews,
// any but a jump or a trim, is a line from where the needle was to where
// the stitch ends, in the thread of its color block; the needle starts at
// (0, 0), and a block's first stitch sews from where the block before it
// ended. A jump or a trim moves the needle and draws nothing.

// The least and greatest x and y of the ends of the sewn lines, in 0.1 mm:
// where a picture places its design. Empty when nothing sews.
struct SewnLineBounds {
  std::int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  bool empty = true;

  void take(std::int64_t x, std::int64_t y) {
    if (empty) {
      min_x = max_x = x;
      min_y = max_y = y;
      empty = false;
      return;
    }
    min_x = x < min_x ? x : min_x;
    max_x = x > max_x ? x : max_x;
    min_y = y < min_y ? y : min_y;
    max_y = y > max_y ? y : max_y;
  }
};

// A stitch record as the lines take it: one for each record, in stream
// order.
struct SewnStitch {
  std::int64_t x;  // where the needle goes, 0.1 mm from (0, 0)
  std::int64_t y;
  std::int32_t color_block;
  std::int32_t flags;  // as DesignStitch::flags
  bool sews;           // a line runs to it from where the stitch before it ended
};

// Told of the stitches a few hundred at a time, in stream order.
class SewnLineVisitor {
 public:
  virtual void stitches(std::span<const SewnStitch> stitches) = 0;

 protected:
  ~SewnLineVisitor() = default;
};

// The walk of the sewn lines of the PEC image `pec`: hands every stitch
// record to `visitor` and returns the bounds of the lines; nothing when the
// stream runs off the image without an end mark (the visitor was told of
// the stitches up to there).
std::optional<SewnLineBounds> walk_sewn_lines(ByteSpan pec, SewnLineVisitor& visitor);
// The same walk for the bounds alone.
std::optional<SewnLineBounds> sewn_line_bounds(ByteSpan pec);

// The PEC color index of a color block of the PEC image; -1 for a block its
// header does not announce.
int design_color_index(ByteSpan pec, std::size_t color_block);

// A thread of the built-in palette, by the PEC color index that names it.
struct ThreadColor {
  unsigned code;          // the thread's code, as the version 55 thread list writes it
  std::string_view name;  // the color's English name
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};
// Nothing for an index that the palette does not hold (above 66).
std::optional<ThreadColor> thread_color_of(int pec_color_index);

// A design file as the machine will sew it: the PEC image of a PES file as
// it lies, or the PEC image of a PEC file turned the quarter turns that the
// conversion gives it (once for versions 1 and 4, three times for version
// 55, where it fits its hoop only turned).
struct SewnDesign {
  ByteSpan pec_image;       // the image whose stitches are sewn
  bool from_pes = false;    // the image is a PES file's embedded image
  bool turned = false;      // a PEC file's image, turned
  OwnedBytes turned_image;  // holds pec_image when turned
};

// Reads `design_file`, a PEC file ("#PEC0001" in any letter case) or a PES
// file ("#PES" and four digits). A PEC design that fits no hoop is taken
// upright. Refuses with not_pec when the file is neither, too_short when
// the image holds no whole header (a PES file's section offset outside it
// included), no_end_mark when a turned stream runs off the image, and
// out_of_memory. `design_file` must outlive `design`.
Refusal read_sewn_design(ByteSpan design_file, Memory& memory, SewnDesign& design);

// The PEC file that a PES file embeds: its embedded image with the PEC
// magic ("#PEC0001") in place of the eight bytes before its section, in
// memory of its own, so that the conversion can tell its facts. Refuses
// with too_short when the file holds no embedded image, and out_of_memory.
Refusal pec_file_of_pes(ByteSpan pes, Memory& memory, OwnedBytes& pec_file);

}  // namespace naldrix

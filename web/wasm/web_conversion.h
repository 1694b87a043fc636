#pragma once

// One conversion as the web page shows it: the PES file under the name the
// program would give it, what the conversion found out, and the design as
// the machine will sew it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "naldrix.h"
#include "naldrix_drawing.h"

namespace naldrix::web {

struct WebConversion {
  Refusal refusal = Refusal::none;
  ResultCode result = kResultOk;
  // The output file name; empty when the conversion failed before the
  // program would have named its output.
  std::string output_name;
  std::vector<std::uint8_t> pes;
  ConversionFacts facts;
  // The design as the machine sews it: the stitches of the embedded PEC
  // section, after the turn.
  std::vector<DesignStitch> sewn_stitches;
  // For each of them, 1 where a line runs to it (walk_sewn_lines), and the
  // bounds of those lines, which place the design in its picture.
  std::vector<std::uint8_t> sews;
  SewnLineBounds sewn_bounds;
  // The PEC color index of each color block of the sewn design, -1 for a
  // block that its color list does not reach; at least one per thumbnail.
  std::vector<int> sewn_color_indices;
  std::size_t thumbnails_offset = 0;  // file offset of the first thumbnail
  // A PES file, refused by its name, whose embedded design can be shown:
  // the facts, stitches and colors above are then that design's.
  bool shows_pes_design = false;
};

// Converts the PEC file `pec` named `file_name` as the program converts a
// file of that name, and fills `conversion`. A name whose extension already
// reads "pes" is refused as the program refuses it, before any conversion;
// where it is a PES file, the PEC design it embeds is read to be shown.
void convert_for_web(ByteSpan pec, std::string_view file_name, WebConversion& conversion);

}  // namespace naldrix::web

#pragma once

// One conversion as the web page shows it: the PES file under the name the
// program would give it, what the conversion found out, and the design as
// the machine will sew it, taken from the PES file itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pec/byte_block.h"
#include "pec/pec_image.h"
#include "pec/result_code.h"
#include "pes/convert.h"
#include "pes/output_buffer.h"
#include "pes/thread_palette.h"
#include "web/wasm/refusal.h"

namespace naldrix::web {

// A stitch record of the sewn design, in the form the page reads it: four
// 32-bit numbers.
struct SewnStitch {
  std::int32_t x;  // position after the record's move, 0.1 mm
  std::int32_t y;
  std::int32_t color_block;
  std::int32_t flags;  // the decoded stitch's flags: jump and trim bits
};

struct WebConversion {
  ResultCode result = kResultOk;
  Refusal refusal = Refusal::none;  // why the file was refused
  // The output file name; empty when the conversion failed before the
  // program would have named its output.
  std::string output_name;
  OutputBuffer pes{0};
  // Filled on success; for a design larger than every hoop, its size.
  ConversionFacts facts;
  std::vector<SewnStitch> sewn_stitches;
  // The PEC color index of each color block of the sewn design, -1 for a
  // block that its color list does not reach; at least one per thumbnail.
  std::vector<int> sewn_color_indices;
  std::size_t thumbnails_offset = 0;  // file offset of the first thumbnail
};

// Converts the PEC file `pec` named `file_name` as the program converts a
// file of that name, and fills `conversion`. A name whose extension already
// reads "pes" is refused with kResultFileError, as the program refuses it.
void convert_for_web(ByteSpan pec, std::string_view file_name, WebConversion& conversion);

// The embedded PEC section of a PES file is the sewn PEC file from its
// offset 8 on: seen from 8 bytes before it, its fields stand at their PEC
// file offsets. Nothing when `pes` is too short to hold one.
std::optional<PecView> embedded_pec_design(ByteSpan pes);

// The thread of the palette that a PEC color index names, or null for an
// index the palette does not hold.
const ThreadPaletteEntry* thread_of(int pec_color_index);

}  // namespace naldrix::web

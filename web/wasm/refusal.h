#pragma once

// Why a file was refused: the reasons that the page explains, numbered as
// the page knows them (naldrix_refusal). Reasons 1 to 11 come with the
// result -6, 12 to 16 with -3.

#include <string_view>

#include "pec/byte_block.h"
#include "pec/result_code.h"

namespace naldrix::web {

enum class Refusal : int {
  none = 0,
  too_short = 1,                          // shorter than the fixed header and one end mark
  not_pec = 2,                            // does not begin with "#PEC0001"
  larger_than_every_hoop = 3,
  no_end_mark = 4,                        // the stream runs off the end of the file: a truncated design
  thumbnails_inside_stream = 5,
  thumbnails_past_end = 6,
  more_color_changes_than_announced = 7,
  end_mark_inside_color_change = 8,       // a lone 0xFE's skipped bytes cover the end mark
  count_too_large = 9,                    // a count does not fit its field in the PES file
  file_too_large = 10,
  read_incomplete = 11,
  output_replaces_input = 12,             // the name already ends in .pes
  input_unreadable = 13,
  output_unwritable = 14,
  output_protected = 15,
  out_of_memory = 16,
};

struct WebConversion;

// Finds why the conversion of `pec`, named `file_name`, was refused with
// `conversion.result`, from the file's bytes and name, and sets
// `conversion.refusal`; for a design larger than every hoop it also sets
// the size in `conversion.facts` to the header's. Stands in for the reason
// that the converter will give beside its result code.
void classify_refusal(ByteSpan pec, std::string_view file_name, WebConversion& conversion);

}  // namespace naldrix::web

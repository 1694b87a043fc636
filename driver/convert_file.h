#pragma once

// One PEC file on disk converted into the PES file beside it: read whole,
// converted in memory, written so that it replaces its target only whole.
// The steps are there one by one too, for a program that does more between
// them (the batch program draws the design, or keeps an existing file).

#include "naldrix.h"
#include "system/native_path.h"

namespace naldrix::driver {

struct FileConversion {
  Refusal refusal = Refusal::none;
  ConversionFacts facts;

  ResultCode result() const { return result_code_of(refusal); }
};

// Reads the PEC file at `input` whole into `pec`. An input whose extension
// already reads "pes" is refused before it is read: its output would be
// itself.
Refusal read_pec_file(const system::NativePath& input, OwnedBytes& pec);

// Converts the bytes read from `input`, which gives the version 4 design
// name; a large design has its two halves made on two threads.
Conversion convert_read_file(ByteSpan pec, const system::NativePath& input);

// Reads and converts the PEC file at `input` and writes the PES file at
// `output`, the path that system::output_path_of gives for it.
FileConversion convert_pec_file(const system::NativePath& input, const system::NativePath& output);

}  // namespace naldrix::driver

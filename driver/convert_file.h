#pragma once

// One PEC file on disk converted into the PES file beside it: read whole,
// converted in memory, written so that it replaces its target only whole.

#include "naldrix.h"
#include "system/native_path.h"

namespace naldrix::driver {

struct FileConversion {
  Refusal refusal = Refusal::none;
  ConversionFacts facts;

  ResultCode result() const { return result_code_of(refusal); }
};

// Converts the PEC file at `input` and writes the PES file at `output`, the
// path that system::output_path_of gives for it. An input whose extension
// already reads "pes" is refused before it is read: its output would be
// itself.
FileConversion convert_pec_file(const system::NativePath& input, const system::NativePath& output);

}  // namespace naldrix::driver

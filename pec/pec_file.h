#pragma once

#include "pec/pec_image.h"
#include "pec/result_code.h"

namespace naldrix {

// Reads the whole file at `path` in one read. Returns kResultFileError when
// it cannot be opened as a regular file or memory for it cannot be had, and
// kResultNotConvertible when it cannot be read whole or is larger than any
// PEC file can be.
ResultCode load_pec_file(const char* path, PecImage& image);

}  // namespace naldrix

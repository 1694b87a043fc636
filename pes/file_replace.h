#pragma once

#include <span>

#include "pec/byte_block.h"
#include "pec/result_code.h"

namespace naldrix {

// Writes `bytes` as the file at `path`, replacing a file of that name only
// when the whole file has been written and closed: the bytes go to a new
// file in the same folder, which is then renamed over the target. The new
// file gets the permissions of a plainly created file. On any failure the
// result is kResultFileError, the temporary file is removed and an existing
// file at `path` keeps its bytes.
ResultCode write_file_replacing(const char* path, ByteSpan bytes);

// The same for a file made of `parts`, written one after the other.
ResultCode write_file_replacing(const char* path, std::span<const ByteSpan> parts);

}  // namespace naldrix

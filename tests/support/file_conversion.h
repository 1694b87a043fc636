#pragma once

// Converting a PEC file on disk the way the program does, and what a test
// needs to see afterwards: which files a folder holds and whether a file
// was touched.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "naldrix.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"

namespace naldrix::testing {

struct FileConversion {
  ResultCode result;
  Refusal refusal;
  std::string path_shown;  // the path that the program shows: the output's or the input's
};

// Converts `input` into the PES file beside it, as the program does.
FileConversion convert_file(const std::filesystem::path& input);

// The names in `folder`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// The bytes and the modification time of a file.
struct FileState {
  Bytes bytes;
  std::int64_t modified_ns = 0;
  bool operator==(const FileState&) const = default;
};
FileState file_state(const std::filesystem::path& path);

// Writes `bytes` as the file at `path` and dates it a day back, so that any
// later write to it shows in its modification time.
void write_dated_file(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace naldrix::testing

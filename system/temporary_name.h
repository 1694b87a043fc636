#pragma once

// The names of the temporary files that a new file is written under before
// it takes its target's name: "<target>.<process>-<attempt>.tmp", beside the
// target. A process that is killed while writing can leave one behind; a
// later run knows it by its name and by its process no longer running.

#include <cstdint>
#include <optional>

#include "system/native_path.h"

namespace naldrix::system {

NativePath temporary_name(NativePathView target, std::uint64_t process, int attempt);

// The process that wrote the file named `file_name` (a name, no folder) as
// the temporary file of a PES file: a name that ends in
// ".pes.<process>-<attempt>.tmp". Nothing for any other name.
std::optional<std::uint64_t> pes_temporary_file_process(NativePathView file_name);

}  // namespace naldrix::system

#pragma once

// The names of the temporary files that a new file is written under before
// it takes its target's name: "naldrix-<process>-<attempt>.tmp" in the
// target's folder. The name is short, so that a target whose name is as
// long as the system allows still leaves room for it. A process that is
// killed while writing can leave one behind; a later run knows it by its
// name and by its process no longer running.

#include <cstdint>
#include <optional>

#include "system/native_path.h"

namespace naldrix::system {

NativePath temporary_name(NativePathView target, std::uint64_t process, int attempt);

// The process that wrote the file named `file_name` (a name, no folder) as
// a temporary file; nothing for any other name.
std::optional<std::uint64_t> temporary_file_process(NativePathView file_name);

}  // namespace naldrix::system

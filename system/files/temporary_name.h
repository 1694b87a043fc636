#pragma once

// The names of the temporary files that a new file is written under before
// it takes its target's name: "naldrix-<process>-<token>.tmp" in the
// target's folder, where the token is sixteen hexadecimal digits, eight of
// them random and eight a check of the process and the random ones. The
// name is short, so that a target whose name is as long as the system
// allows still leaves room for it. A process that is killed while writing
// can leave one behind; a later run knows it as one of the program's own by
// its check (which a name made by hand does not pass), and as stale by its
// process no longer running.

#include <cstdint>
#include <optional>

#include "system/paths/native_path.h"

namespace naldrix::system {

// How many temporary names a writer tries, one random part after another,
// before it gives up on a folder.
inline constexpr int kTemporaryNameAttempts = 100;

// The temporary file for `target` of the process `process`, with the low
// 32 bits of `random` for its random part.
NativePath temporary_name(NativePathView target, std::uint64_t process, std::uint64_t random);

// The process that wrote the file named `file_name` (a name, no folder) as
// one of the program's temporary files; nothing for any other name.
std::optional<std::uint64_t> temporary_file_process(NativePathView file_name);

}  // namespace naldrix::system

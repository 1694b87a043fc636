#pragma once

// Reading a whole file, and writing one that replaces its target only when
// whole.

#include <cstddef>
#include <span>

#include "naldrix.h"
#include "system/native_path.h"

namespace naldrix::system {

// Reads the whole file at `path` into `bytes`. Refuses with
// input_unreadable when it cannot be opened as a regular file, with
// file_too_large when it holds more than `max_size` bytes, with
// read_incomplete when it cannot be read whole, and with out_of_memory.
Refusal read_whole_file(const NativePath& path, std::size_t max_size, Memory& memory, OwnedBytes& bytes);

// Writes the bytes of `parts`, one after the other, as the file at `path`.
// They go to a new file in the same folder, which replaces a file of that
// name only once it has been written whole and closed; it gets the
// permissions of a plainly created file. An existing file at `path` that is
// read-only (on POSIX systems: without write permission, or one the user
// may not write) is kept: output_protected. Any other failure gives
// output_unwritable. After a failure no new file remains and an existing
// file at `path` keeps its bytes.
//
// On Linux the new file has no name until it is whole (O_TMPFILE), so that
// a process killed while writing leaves nothing behind; where the file
// system lacks such files, it is written under a temporary name in the
// target's folder (see system/temporary_name.h).
Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts);

// Like write_file_replacing, but whatever is at `path` already, also what
// appears there while the new file is written, is left as it is: `kept` is
// then true, and no new file remains. The new file takes the name only
// where the name is free, in one step.
Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept);

}  // namespace naldrix::system

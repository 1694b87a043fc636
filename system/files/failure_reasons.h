#pragma once

// Why the system would not write a new file or read one, as a reason of the
// table (include/naldrix_refusals.def), by the system's own error: errno on
// POSIX systems, GetLastError on Windows. An error that says nothing a user
// can act on gives output_unwritable or read_incomplete.

#include <cstdint>

#include "naldrix.h"

namespace naldrix::system {

// The system's error code, as the platform gives it (errno or a DWORD).
using SystemError = std::uint32_t;

// A failure to make, write, flush, close or name a new file.
Refusal output_refusal_of(SystemError error);

// A failure to open the input (which gives input_unreadable where the
// error says nothing more; an error of the disk too, as a file that cannot
// be opened gives -3 where one that fails while it is read gives -6).
Refusal open_refusal_of(SystemError error);

// A failure while the opened input is read.
Refusal read_refusal_of(SystemError error);

}  // namespace naldrix::system

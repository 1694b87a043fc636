#pragma once

// This process, others, and the processors it may run on.

#include <cstdint>

namespace naldrix::system {

std::uint64_t own_process_id();

// True when a process with this id is running (on POSIX systems also one
// that this process may not signal).
bool process_is_running(std::uint64_t process);

// The processors that this process may run on; at least 1.
unsigned processor_count();

// A number that differs from run to run and call to call, for names that
// must not be taken already; not for secrets.
std::uint64_t random_number();

}  // namespace naldrix::system

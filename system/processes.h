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

}  // namespace naldrix::system

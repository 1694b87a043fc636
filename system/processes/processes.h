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

// Lets a write past the process's file-size limit (ulimit -f) fail with
// its error, as the system tells it, in place of the signal that would end
// the program (SIGXFSZ on POSIX systems; nothing to do on Windows). Each
// program calls it first.
void fail_writes_past_size_limit();

// Of those, the ones that no thread waits for now beside this one: the
// processors less the threads that the system finds ready to run (on Linux
// the running count of /proc/loadavg, which the load averages trail by
// seconds); 0 when every processor is taken. Where the system tells no such
// count, all but this one.
unsigned idle_processor_count();

// A number that differs from run to run and call to call, for names that
// must not be taken already; not for secrets.
std::uint64_t random_number();

}  // namespace naldrix::system

#pragma once

// A program run under strace(1), and the system calls it made, for tests
// of what it asks of the system and in which order.

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace naldrix::testing {

struct SystemCall {
  int process = 0;     // the thread that made it
  std::string name;    // "openat", "fdatasync", ...
  std::string arguments;  // as strace shows them, without the parentheses
  long result = 0;

  // The argument at `index`, a string's quotes taken off.
  std::string argument(std::size_t index) const;
};

struct TracedRun {
  bool traced = false;  // false where strace is missing or may not trace
  ProcessResult process;
  std::vector<SystemCall> calls;  // in the order they returned
};

// Runs `program` with `arguments` under strace, which records the calls
// named in `calls` ("openat,fdatasync,linkat") of every thread, and makes
// those named in `failing` ("clone,clone3") fail with EAGAIN, as where the
// system has no more to give.
TracedRun traced_run(const std::string& program, const std::vector<std::string>& arguments, const std::string& calls,
                     const ProcessOptions& options = {}, const std::string& failing = {});

}  // namespace naldrix::testing

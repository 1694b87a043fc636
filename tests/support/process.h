#pragma once

#include <string>
#include <vector>

namespace naldrix::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally or timed out
  int killed_by = 0;    // the signal that ended it, if one did
  bool timed_out = false;
  std::string output;  // standard output (and standard error, where asked for)
};

struct ProcessOptions {
  std::string input;         // written to standard input, which is then closed
  std::string working_dir;   // empty: the current folder
  int timeout_seconds = 30;
  long file_size_limit = -1;  // RLIMIT_FSIZE in bytes (SIGXFSZ as the program leaves it); -1: none
  long address_space_limit = -1;  // RLIMIT_AS in bytes; -1: none
  std::vector<std::string> environment;  // "NAME=VALUE" set for the program, or "NAME=" to unset it
  int signal = 0;              // sent to the program once, signal_after_ms after its start
  int signal_after_ms = 0;
  bool with_error_output = false;  // standard error into `output` too
  int user = -1;  // run as this user and group id (the test running as root); -1: as the test
};

// Runs `program` with `arguments` and waits for it, within the timeout.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options = {});

// Runs the naldrix program built with the tests.
ProcessResult run_naldrix(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

// Runs the naldrix-batch program built with the tests.
ProcessResult run_naldrix_batch(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

}  // namespace naldrix::testing

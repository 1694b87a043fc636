#pragma once

// The batch program's command line.

#include <optional>
#include <string>
#include <vector>

#include "system/native_path.h"

namespace naldrix::batch {

struct Options {
  std::vector<system::NativePath> inputs;  // PEC files and folders, in the order given
  unsigned jobs = 0;                       // files converted at a time; 0: one per processor
  bool keep_existing = false;
  bool dry_run = false;
  std::optional<system::NativePath> overview;  // the overview page to write
  bool help = false;
};

struct ParsedCommandLine {
  Options options;
  // Empty when the command line is right; else what is wrong with it:
  // `error` names the fault, `subject` the option or argument concerned.
  std::string_view error;
  std::string subject;
};

struct Texts;

// Options come before, among or after the inputs; "--" ends them, so that
// an input may begin with '-'. Options: -j N, -jN, --jobs N, --jobs=N;
// -k, --keep-existing; -n, --dry-run; -o FILE, --overview FILE,
// --overview=FILE; -h, --help.
ParsedCommandLine parse_command_line(const std::vector<system::NativePath>& arguments, const Texts& texts);

}  // namespace naldrix::batch

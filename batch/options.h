#pragma once

// The batch program's command line.

#include <optional>
#include <string>
#include <vector>

#include "naldrix.h"
#include "system/paths/native_path.h"
#include "texts/messages.h"

namespace naldrix::batch {

struct Options {
  std::vector<system::NativePath> inputs;  // PEC files and folders, in the order given
  unsigned jobs = 0;                       // files converted at a time; 0: one per processor
  bool keep_existing = false;
  bool dry_run = false;
  std::optional<system::NativePath> overview;  // the overview page to write
  // The machine's largest hoop (batch/machine_hoop.h): the designs placed
  // in a larger one are counted and listed apart.
  std::optional<HoopSize> machine_hoop;
  // Wait for Enter at the end, so that a terminal opened for the run (by
  // a file manager's "Open with") stays open until the user has read it.
  bool wait_for_enter = false;
  bool help = false;
};

struct ParsedCommandLine {
  Options options;
  // None when the command line is right; else what is wrong with it:
  // `error` the message that names the fault, `subject` the option or
  // argument concerned (its {option} or {value}), shown safely.
  std::optional<texts::Message> error;
  std::string subject;
};

// Options come before, among or after the inputs; "--" ends them, so that
// an input may begin with '-'. Options: -j N, -jN, --jobs N, --jobs=N;
// -k, --keep-existing; -n, --dry-run; -o FILE, --overview FILE,
// --overview=FILE; --hoop WxH, --hoop=WxH; -w, --wait-for-enter; -h, --help.
ParsedCommandLine parse_command_line(const std::vector<system::NativePath>& arguments);

}  // namespace naldrix::batch

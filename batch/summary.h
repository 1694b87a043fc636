#pragma once

// The account at the end of a run: how many files were written, kept,
// refused (by reason) and unreadable, each refused and unreadable file with
// its reason, and the exit status that follows from it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/convert_design.h"
#include "batch/find_designs.h"
#include "batch/texts.h"

namespace naldrix::batch {

inline constexpr int kExitAllDone = 0;      // every design written or kept
inline constexpr int kExitSomeFailed = 1;   // a design refused, unreadable or skipped, a folder unreadable, a stop
inline constexpr int kExitCommandLine = 2;  // the command line is wrong

struct Tally {
  std::array<std::size_t, kOutcomeCount> by_outcome{};  // by Outcome
  std::array<std::size_t, kRefusalCount> by_refusal{};  // refused designs by reason
  // Of the written designs: those for a larger hoop than the machine's
  // (where it was given), and those with a warning that are not.
  std::size_t written_for_larger_hoop = 0;
  std::size_t written_with_warning = 0;

  std::size_t count(Outcome outcome) const { return by_outcome[static_cast<std::size_t>(outcome)]; }
};

Tally tally_of(const std::vector<DesignResult>& results, std::optional<HoopSize> machine_hoop = std::nullopt);

struct RunReport {
  const Collection& collection;
  const std::vector<DesignResult>& results;
  bool dry_run = false;
  bool interrupted = false;
  std::size_t stale_files_removed = 0;  // in a dry run: those that would be
  // Where the run found a file system full (FullDisks::found_at).
  std::vector<system::NativePath> full_disks = {};
  // The machine's largest hoop, where given (--hoop).
  std::optional<HoopSize> machine_hoop = std::nullopt;
};

// The summary, its prose laid out for a terminal `width` columns wide (0:
// no terminal, every file on one line).
std::string summary_text(const Texts& texts, const RunReport& report, std::size_t width = 0);

int exit_status(const RunReport& report);

}  // namespace naldrix::batch

#pragma once

// The file systems that a run found full: once a PES file could not be
// written for want of room, no design whose PES file goes to the same file
// system is started. Those running finish (and may find it full too); the
// rest are not started, as after an interrupt, so that a later run that
// keeps existing files finishes them.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "batch/find_designs.h"
#include "naldrix.h"

namespace naldrix::batch {

class FullDisks {
 public:
  // Told of each design's result; called by the threads at once.
  void note(const Design& design, Refusal refusal);

  // True when the design's PES file would go to a file system found full.
  bool holds(const Design& design);

  // The folder of the first design that found each full file system, in
  // the order they were found.
  std::vector<system::NativePath> found_at() const;

 private:
  static std::optional<std::uint64_t> device_of(const Design& design);

  mutable std::mutex mutex_;
  std::set<std::uint64_t> devices_;
  std::vector<system::NativePath> found_at_;
  std::atomic<bool> any_{false};  // most runs find none: no design is looked at again, nor the lock taken
};

}  // namespace naldrix::batch

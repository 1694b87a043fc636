#pragma once

// The designs converted on several threads at once. The queue hands them
// out largest first, each to the next thread that is free, so that the
// largest designs start early and the small ones fill the gaps: one huge
// design holds one thread, and the others go on with the rest.

#include <vector>

#include "batch/convert_design.h"
#include "batch/find_designs.h"
#include "batch/full_disks.h"
#include "batch/worker_threads.h"

namespace naldrix::batch {

// Told of the work as it goes.
class WorkObserver {
 public:
  // A design is done; called on the thread that converted it, at the same
  // time as on others. `design` is one of the designs given to convert_all.
  // The result's picture is let go after this call: an observer keeps what
  // it needs of it.
  virtual void finished(const Design& design, const DesignResult& result) = 0;
  // Called on the thread that waits for the others, a few times a second.
  virtual void tick() = 0;

 protected:
  ~WorkObserver() = default;
};

// Tells two observers of the work alike, the first first.
class BothObservers final : public WorkObserver {
 public:
  BothObservers(WorkObserver& first, WorkObserver& second) : first_(first), second_(second) {}
  void finished(const Design& design, const DesignResult& result) override {
    first_.finished(design, result);
    second_.finished(design, result);
  }
  void tick() override {
    first_.tick();
    second_.tick();
  }

 private:
  WorkObserver& first_;
  WorkObserver& second_;
};

// The order in which the queue hands out the designs: their indices,
// largest first; those of one size in a fixed scramble of the
// collection's order, which spreads them over their folders.
std::vector<std::size_t> largest_first(const std::vector<Design>& designs);

// Converts every design on the worker threads and returns the results by
// the designs' indices, without their pictures. Once system::interrupted() is true no
// design is started; those running finish, and the rest are not_started.
// A design whose PES file goes to a file system that `full_disks` has
// found full is not started either.
std::vector<DesignResult> convert_all(const std::vector<Design>& designs, const ConvertSettings& settings,
                                      WorkerThreads& workers, WorkObserver& observer, FullDisks& full_disks);

}  // namespace naldrix::batch

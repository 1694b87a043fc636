#include "batch/work_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

#include "system/processes/interrupt.h"
#include "system/processes/own_file_table.h"

namespace naldrix::batch {

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(200);

class Queue {
 public:
  Queue(const std::vector<Design>& designs, const ConvertSettings& settings, WorkObserver& observer,
        FullDisks& full_disks)
      : designs_(designs), settings_(settings), observer_(observer), full_disks_(full_disks),
        order_(largest_first(designs)), results_(designs.size()) {}

  void run(WorkerThreads& workers) {
    // Each thread opens and closes files of its own, without waiting for
    // the others' on a shared table: the files open by now (the output,
    // the overview's scratch file) it has too.
    workers.run_while_waiting(
        [this] {
          system::use_own_file_table();
          work();
        },
        [this] { observer_.tick(); }, kTickInterval);
    observer_.tick();
  }

  std::vector<DesignResult> take_results() { return std::move(results_); }

 private:
  void work() {
    while (!system::interrupted()) {
      const std::size_t next = next_.fetch_add(1);
      if (next >= order_.size()) return;
      const std::size_t index = order_[next];
      if (full_disks_.holds(designs_[index])) continue;  // not started
      results_[index] = convert_design(designs_[index], settings_);
      full_disks_.note(designs_[index], results_[index].refusal);
      observer_.finished(designs_[index], results_[index]);
      // The observer has the picture by now: the results of a whole
      // collection would hold every one of them.
      std::string().swap(results_[index].picture);
    }
  }

  const std::vector<Design>& designs_;
  const ConvertSettings& settings_;
  WorkObserver& observer_;
  FullDisks& full_disks_;
  const std::vector<std::size_t> order_;
  std::vector<DesignResult> results_;  // each written by the one thread that took its design
  std::atomic<std::size_t> next_{0};
};

}  // namespace

std::vector<std::size_t> largest_first(const std::vector<Design>& designs) {
  // Each design's size and place among those of its size beside its index,
  // sorted without a look into the designs: the larger first, and designs
  // of one size (in the collection's order, folder by folder) scrambled by
  // a fixed mix of their indices, so that threads at work at once seldom
  // name files in one folder, whose lock the system gives to one at a time.
  struct Place {
    std::uint64_t size_inverted;
    std::uint64_t mixed_index;
    std::size_t index;
    bool operator<(const Place& other) const {
      return size_inverted != other.size_inverted ? size_inverted < other.size_inverted : mixed_index < other.mixed_index;
    }
  };
  std::vector<Place> places(designs.size());
  for (std::size_t i = 0; i < designs.size(); ++i) {
    std::uint64_t mixed = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15u;
    mixed ^= mixed >> 29;
    places[i] = {~designs[i].size, mixed, i};
  }
  std::sort(places.begin(), places.end());
  std::vector<std::size_t> order(designs.size());
  for (std::size_t i = 0; i < places.size(); ++i) order[i] = places[i].index;
  return order;
}

std::vector<DesignResult> convert_all(const std::vector<Design>& designs, const ConvertSettings& settings,
                                      WorkerThreads& workers, WorkObserver& observer, FullDisks& full_disks) {
  Queue queue(designs, settings, observer, full_disks);
  queue.run(workers);
  return queue.take_results();
}

}  // namespace naldrix::batch

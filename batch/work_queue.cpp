#include "batch/work_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>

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
    workers.run(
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
  std::vector<std::size_t> order(designs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return designs[a].size > designs[b].size; });
  return order;
}

std::vector<DesignResult> convert_all(const std::vector<Design>& designs, const ConvertSettings& settings,
                                      WorkerThreads& workers, WorkObserver& observer, FullDisks& full_disks) {
  Queue queue(designs, settings, observer, full_disks);
  queue.run(workers);
  return queue.take_results();
}

}  // namespace naldrix::batch

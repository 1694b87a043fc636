#include "batch/work_queue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <numeric>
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
  const std::size_t count = designs.size();
  std::vector<std::size_t> order(count);
  if (count < 2) {
    std::iota(order.begin(), order.end(), std::size_t{0});
    return order;
  }
  // First a fixed scramble of the collection's order (folder by folder):
  // walked with a stride of about 0.618 of its length, prime to it, so
  // that the designs of one folder land far apart; threads at work at once
  // then seldom name files in one folder, whose lock the system gives to
  // one at a time.
  std::size_t stride = static_cast<std::size_t>((static_cast<std::uint64_t>(count) * 0x9E3779B9u) >> 32) | 1;
  while (std::gcd(stride, count) != 1) ++stride;
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::size_t>(static_cast<std::uint64_t>(i) * stride % count);
  // Then by size, the larger first, those of one size in that order: a
  // stable sort on the sizes' bytes from the lowest (a radix sort), with
  // no comparison and as many passes as the largest size has bytes.
  std::vector<std::uint64_t> sizes(count);
  std::uint64_t largest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    sizes[i] = designs[i].size;
    largest = std::max(largest, sizes[i]);
  }
  std::vector<std::size_t> sorted(count);
  for (unsigned shift = 0; shift < 64 && (largest >> shift) != 0; shift += 8) {
    std::array<std::size_t, 257> starts{};
    const auto bucket = [&](std::size_t index) { return 255 - ((sizes[index] >> shift) & 0xFF); };
    for (const std::size_t index : order) ++starts[bucket(index) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    for (const std::size_t index : order) sorted[starts[bucket(index)]++] = index;
    order.swap(sorted);
  }
  return order;
}

std::vector<DesignResult> convert_all(const std::vector<Design>& designs, const ConvertSettings& settings,
                                      WorkerThreads& workers, WorkObserver& observer, FullDisks& full_disks) {
  Queue queue(designs, settings, observer, full_disks);
  queue.run(workers);
  return queue.take_results();
}

}  // namespace naldrix::batch

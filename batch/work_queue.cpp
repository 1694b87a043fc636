#include "batch/work_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>

#include "system/processes/interrupt.h"

namespace naldrix::batch {

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(200);

class Queue {
 public:
  Queue(const std::vector<Design>& designs, const ConvertSettings& settings, WorkObserver& observer,
        FullDisks& full_disks)
      : designs_(designs), settings_(settings), observer_(observer), full_disks_(full_disks),
        order_(largest_first(designs)), results_(designs.size()) {}

  void run(unsigned threads) {
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i) {
      if (!start_worker(workers)) break;
    }
    if (workers.empty()) {
      work();  // no thread could be had: this one does it all
    } else {
      wait_for_workers(workers.size());
    }
    for (std::thread& worker : workers) worker.join();
    observer_.tick();
  }

  std::vector<DesignResult> take_results() { return std::move(results_); }

 private:
  bool start_worker(std::vector<std::thread>& workers) {
    try {
      workers.emplace_back([this] {
        work();
        const std::lock_guard lock(mutex_);
        ++workers_done_;
        all_done_.notify_one();
      });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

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

  void wait_for_workers(std::size_t count) {
    std::unique_lock lock(mutex_);
    while (workers_done_ < count) {
      all_done_.wait_for(lock, kTickInterval);
      lock.unlock();
      observer_.tick();
      lock.lock();
    }
  }

  const std::vector<Design>& designs_;
  const ConvertSettings& settings_;
  WorkObserver& observer_;
  FullDisks& full_disks_;
  const std::vector<std::size_t> order_;
  std::vector<DesignResult> results_;  // each written by the one thread that took its design
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable all_done_;
  std::size_t workers_done_ = 0;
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
                                      unsigned threads, WorkObserver& observer, FullDisks& full_disks) {
  Queue queue(designs, settings, observer, full_disks);
  queue.run(std::max(threads, 1u));
  return queue.take_results();
}

}  // namespace naldrix::batch

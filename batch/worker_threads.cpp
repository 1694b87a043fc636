#include "batch/worker_threads.h"

#include <algorithm>
#include <system_error>

namespace naldrix::batch {

WorkerThreads::WorkerThreads(unsigned wanted) {
  const unsigned count = std::max(wanted, 1u);
  threads_.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    try {
      threads_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      break;  // fewer threads, or the caller's alone
    }
  }
}

WorkerThreads::~WorkerThreads() {
  ending_.store(true);
  round_.fetch_add(1, std::memory_order_release);
  round_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerThreads::serve() {
  std::uint32_t seen = 0;
  for (;;) {
    round_.wait(seen, std::memory_order_acquire);
    const std::uint32_t round = round_.load(std::memory_order_acquire);
    if (round == seen) continue;  // woken for nothing
    seen = round;
    if (ending_.load()) return;
    (*job_)();
    if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      running_.notify_all();
      const std::lock_guard lock(mutex_);
      all_done_.notify_all();
    }
  }
}

void WorkerThreads::give(const std::function<void()>& job) {
  job_ = &job;
  running_.store(static_cast<std::uint32_t>(threads_.size()), std::memory_order_relaxed);
  round_.fetch_add(1, std::memory_order_release);
  round_.notify_all();
}

void WorkerThreads::run(const std::function<void()>& job) {
  if (threads_.empty()) return job();
  give(job);
  job();
  for (std::uint32_t left = running_.load(std::memory_order_acquire); left != 0;
       left = running_.load(std::memory_order_acquire)) {
    running_.wait(left, std::memory_order_acquire);
  }
  job_ = nullptr;
}

void WorkerThreads::run_while_waiting(const std::function<void()>& job, const std::function<void()>& waiting,
                                      std::chrono::milliseconds interval) {
  if (threads_.empty()) return job();
  give(job);
  std::unique_lock lock(mutex_);
  while (running_.load(std::memory_order_acquire) != 0) {
    all_done_.wait_for(lock, interval, [this] { return running_.load(std::memory_order_acquire) == 0; });
    lock.unlock();
    waiting();
    lock.lock();
  }
  job_ = nullptr;
}

void WorkerThreads::run_in_pieces(std::size_t count, std::size_t piece,
                                  const std::function<void(std::size_t begin, std::size_t end)>& work) {
  if (count == 0) return;
  const std::size_t size = std::max<std::size_t>(piece, 1);
  std::atomic<std::size_t> next{0};
  run([&] {
    for (std::size_t begin = next.fetch_add(size); begin < count; begin = next.fetch_add(size)) {
      work(begin, std::min(begin + size, count));
    }
  });
}

}  // namespace naldrix::batch

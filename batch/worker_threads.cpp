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
  round_.add(1);
  round_.wake_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerThreads::serve() {
  std::uint32_t seen = 0;
  for (;;) {
    const std::uint32_t round = round_.value();
    if (round == seen) {
      round_.wait_while(seen);
      continue;
    }
    seen = round;
    if (ending_.load()) return;
    (*job_)();
    if (running_.add(static_cast<std::uint32_t>(-1)) == 0) {
      running_.wake_all();
      const std::lock_guard lock(mutex_);
      all_done_.notify_all();
    }
  }
}

void WorkerThreads::give(const std::function<void()>& job) {
  job_ = &job;
  running_.set(static_cast<std::uint32_t>(threads_.size()));
  round_.add(1);
  round_.wake_all();
}

void WorkerThreads::run(const std::function<void()>& job) {
  if (threads_.empty()) return job();
  give(job);
  job();
  for (std::uint32_t left = running_.value(); left != 0; left = running_.value()) running_.wait_while(left);
  job_ = nullptr;
}

void WorkerThreads::run_while_waiting(const std::function<void()>& job, const std::function<void()>& waiting,
                                      std::chrono::milliseconds interval) {
  if (threads_.empty()) return job();
  give(job);
  std::unique_lock lock(mutex_);
  while (running_.value() != 0) {
    all_done_.wait_for(lock, interval, [this] { return running_.value() == 0; });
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

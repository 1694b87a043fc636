#include "batch/worker_threads.h"

#include <algorithm>
#include <atomic>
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
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  job_given_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerThreads::serve() {
  std::size_t done_round = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    job_given_.wait(lock, [&] { return ending_ || round_ != done_round; });
    if (ending_) return;
    done_round = round_;
    const std::function<void()>& job = *job_;
    lock.unlock();
    job();
    lock.lock();
    if (++finished_ == threads_.size()) job_done_.notify_one();
  }
}

void WorkerThreads::run(const std::function<void()>& job, const std::function<void()>& waiting,
                        std::chrono::milliseconds interval) {
  if (threads_.empty()) return job();
  std::unique_lock lock(mutex_);
  job_ = &job;
  finished_ = 0;
  ++round_;
  job_given_.notify_all();
  while (finished_ < threads_.size()) {
    if (!waiting) {
      job_done_.wait(lock);
      continue;
    }
    job_done_.wait_for(lock, interval);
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

#pragma once

// The run's threads, started once and given one job after another (the
// search's listings, the conversions, the folders' flushes): a thread is
// started once per run, not once per step. A job runs on every thread at
// once; the thread that gives it waits, and is told a few times a second
// while it does.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace naldrix::batch {

class WorkerThreads {
 public:
  // Starts up to `wanted` threads (at least one asked for); those that the
  // system cannot give are done without.
  explicit WorkerThreads(unsigned wanted);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Runs `job` on every thread at once and returns once each has returned
  // from it; `waiting`, where given, is called on the caller's thread about
  // every `interval` meanwhile. With no thread to be had the caller runs
  // `job` itself.
  void run(const std::function<void()>& job, const std::function<void()>& waiting = {},
           std::chrono::milliseconds interval = std::chrono::milliseconds(200));

  // Runs `work(begin, end)` over [0, count) in pieces of up to `piece`, on
  // every thread at once, each piece once.
  void run_in_pieces(std::size_t count, std::size_t piece,
                     const std::function<void(std::size_t begin, std::size_t end)>& work);

  // The threads that run a job: those started, or the caller's alone.
  std::size_t count() const { return threads_.empty() ? 1 : threads_.size(); }

 private:
  void serve();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable job_given_;
  std::condition_variable job_done_;
  const std::function<void()>* job_ = nullptr;
  std::size_t round_ = 0;     // of the jobs given so far
  std::size_t finished_ = 0;  // threads done with the current job
  bool ending_ = false;
};

}  // namespace naldrix::batch

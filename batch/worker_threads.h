#pragma once

// The run's threads, started once and given one job after another (the
// search's listings, the conversions, the folders' flushes): a thread is
// started once per run, not once per step. A job runs on every thread at
// once. The thread that gives it either works on it too, or waits and is
// told a few times a second meanwhile.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "system/processes/wake_word.h"

namespace naldrix::batch {

class WorkerThreads {
 public:
  // Starts up to `wanted` threads (at least one asked for); those that the
  // system cannot give are done without.
  explicit WorkerThreads(unsigned wanted);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Runs `job` on every thread at once, the caller's too, and returns once
  // each has returned from it. With no thread to be had the caller runs it
  // alone.
  void run(const std::function<void()>& job);

  // Runs `job` on every thread but the caller's, which waits and calls
  // `waiting` about every `interval` meanwhile; with no thread to be had
  // the caller runs `job` itself.
  void run_while_waiting(const std::function<void()>& job, const std::function<void()>& waiting,
                         std::chrono::milliseconds interval);

  // Runs `work(begin, end)` over [0, count) in pieces of up to `piece`, on
  // every thread at once, each piece once.
  void run_in_pieces(std::size_t count, std::size_t piece,
                     const std::function<void(std::size_t begin, std::size_t end)>& work);

 private:
  void serve();
  void give(const std::function<void()>& job);

  std::vector<std::thread> threads_;
  const std::function<void()>* job_ = nullptr;
  // Bumped for each job given: every thread wakes at once, none behind
  // another on a lock.
  system::WakeWord round_;
  system::WakeWord running_;  // threads not done with the job given last
  std::atomic<bool> ending_{false};
  std::mutex mutex_;  // for a caller that waits with a time
  std::condition_variable all_done_;
};

}  // namespace naldrix::batch

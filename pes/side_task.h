#pragma once

// A piece of work that runs beside the caller: on a thread of its own where
// the system gives one, else on the caller's thread when it waits for it.
// A thread that has not begun the work by the time the caller waits leaves
// it to the caller: a thread can take milliseconds to get a processor. The
// work runs exactly once either way.

#include <atomic>

namespace naldrix {

class SideTask {
 public:
  using Work = void (*)(void* context);

  // Starts `work(context)`, on a thread of its own when `beside` is set;
  // else the work waits for the caller.
  SideTask(Work work, void* context, bool beside = true);
  // Waits for the work.
  ~SideTask() { wait(); }
  SideTask(const SideTask&) = delete;
  SideTask& operator=(const SideTask&) = delete;

  // Returns when the work has run; whatever it wrote is then visible to the
  // caller.
  void wait();

  // Runs the work unless it has been taken up already: the thread's entry,
  // and the caller's when it waits.
  void run_once() {
    if (!taken_.exchange(true, std::memory_order_acq_rel)) work_(context_);
  }

 private:
  Work work_;
  void* context_;
  std::atomic<bool> taken_{false};
  bool started_ = false;  // the work runs on a thread of its own
  bool done_ = false;
  // The platform's handle of that thread.
  alignas(8) unsigned char thread_[16];
};

}  // namespace naldrix

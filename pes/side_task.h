#pragma once

// A piece of work that runs beside the caller: on a thread of its own where
// the system gives one, else on the caller's thread when it waits for it.
// The work runs exactly once either way.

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

  // Runs the work; the thread's entry.
  void run() const { work_(context_); }

 private:
  Work work_;
  void* context_;
  bool started_ = false;  // the work runs on a thread of its own
  bool done_ = false;
  // The platform's handle of that thread.
  alignas(8) unsigned char thread_[16];
};

}  // namespace naldrix

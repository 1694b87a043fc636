#pragma once

// The threads that draw a picture's bands beside the thumbnailer's own,
// made on a thread of their own, so that they can be made while the picture
// is still being planned: making eleven threads one after another took the
// thumbnailer 0.38 ms, in which no band was drawn.

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace naldrix::thumbnailer {

class BandHelpers {
 public:
  BandHelpers() = default;
  // As wait().
  ~BandHelpers() { wait(); }
  BandHelpers(const BandHelpers&) = delete;
  BandHelpers& operator=(const BandHelpers&) = delete;

  // Begins making `count` helpers, each waiting to be given work: the first
  // on this thread, placed off its processor, which then makes the others.
  // Fewer where the system gives fewer threads. Only once.
  void start(unsigned count);
  bool started() const { return started_; }

  // Gives work to as many helpers as are made, at most `wanted`, helper i
  // (from 1) calling work(i); lets the others end, and no more are made.
  // Waits until `wanted` are made, or as many as can be; returns how many
  // work. Only once, after start.
  unsigned run(unsigned wanted, const std::function<void(unsigned)>& work);

  // Waits until every helper has ended (those not given work are let go):
  // before what their work uses goes.
  void wait();

 private:
  void make_and_help(unsigned count);
  void help(unsigned index);

  bool started_ = false;
  std::thread first_;
  std::vector<std::thread> others_;  // made and joined by the first
  // How many are made, with kMakingDone once no more will be.
  static constexpr unsigned kMakingDone = 0x8000'0000u;
  std::atomic<unsigned> made_{0};
  std::atomic<unsigned> wanted_{~0u};  // no more made beyond
  // 0 until run; then 1 + the helpers that work.
  std::atomic<unsigned> go_{0};
  const std::function<void(unsigned)>* work_ = nullptr;
};

}  // namespace naldrix::thumbnailer

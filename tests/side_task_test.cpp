#include "pes/side_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace naldrix {
namespace {

struct Counted {
  std::atomic<int> runs{0};
  std::vector<int> written;

  static void run(void* context) {
    auto* counted = static_cast<Counted*>(context);
    for (int i = 0; i < 100000; ++i) counted->written.push_back(i);
    ++counted->runs;
  }
};

// The work runs exactly once, whether on a thread of its own or on the
// caller's when it waits, and what it wrote is there after the wait.
TEST(SideTask, RunsTheWorkOnceAndShowsWhatItWrote) {
  for (const bool beside : {true, false}) {
    Counted counted;
    SideTask task(&Counted::run, &counted, beside);
    task.wait();
    task.wait();
    EXPECT_EQ(counted.runs, 1) << beside;
    ASSERT_EQ(counted.written.size(), 100000u) << beside;
    EXPECT_EQ(counted.written.back(), 99999) << beside;
  }
}

// Waiting at once races the new thread for the work: whichever takes it up
// runs it, the other does not.
TEST(SideTask, WaitingAtOnceStillRunsTheWorkOnce) {
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> runs{0};
    SideTask task([](void* context) { ++*static_cast<std::atomic<int>*>(context); }, &runs);
    task.wait();
    ASSERT_EQ(runs, 1) << round;
  }
}

TEST(SideTask, EndingWithoutAWaitStillRunsTheWork) {
  for (const bool beside : {true, false}) {
    Counted counted;
    { SideTask task(&Counted::run, &counted, beside); }
    EXPECT_EQ(counted.runs, 1) << beside;
  }
}

}  // namespace
}  // namespace naldrix

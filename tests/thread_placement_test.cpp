// A thread started to work beside its caller runs on another processor than
// the caller's.

#include "system/processes/thread_placement.h"

#include <pthread.h>
#include <sched.h>

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace naldrix {
namespace {

TEST(ThreadPlacement, KeepsTheThreadOffTheProcessorOfItsCaller) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "this process may run on one processor only";
  std::latch done(1);
  std::thread side([&] { done.wait(); });
  const int before = sched_getcpu();
  system::place_beside_caller(side);
  const int after = sched_getcpu();
  cpu_set_t placed;
  ASSERT_EQ(pthread_getaffinity_np(side.native_handle(), sizeof placed, &placed), 0);
  done.count_down();
  side.join();
  // The caller's processor at the call, and every other one still.
  EXPECT_EQ(CPU_COUNT(&placed), CPU_COUNT(&allowed) - 1);
  EXPECT_TRUE(!CPU_ISSET(before, &placed) || !CPU_ISSET(after, &placed));
  CPU_OR(&placed, &placed, &allowed);
  EXPECT_TRUE(CPU_EQUAL(&placed, &allowed));
}

}  // namespace
}  // namespace naldrix

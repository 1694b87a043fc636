// The run's threads: a job runs on every thread once, the giver's too, round
// after round, none missed or run twice; pieces are each taken once; a
// giver that waits is told meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "batch/worker_threads.h"

namespace naldrix {
namespace {

TEST(WorkerThreads, RunsEachJobOnEveryThreadOnceAndEachPieceOnce) {
  for (const unsigned wanted : {1u, 3u, 15u}) {
    batch::WorkerThreads workers(wanted);
    for (int round = 0; round < 2000; ++round) {
      std::atomic<unsigned> ran{0};
      workers.run([&ran] { ++ran; });
      ASSERT_EQ(ran.load(), wanted + 1) << wanted << " threads, round " << round;
    }
    std::vector<std::atomic<int>> taken(10007);
    workers.run_in_pieces(taken.size(), 64, [&taken](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) ++taken[i];
    });
    for (std::size_t i = 0; i < taken.size(); ++i) ASSERT_EQ(taken[i].load(), 1) << wanted << " threads, " << i;
  }
}

TEST(WorkerThreads, TellsAGiverThatWaitsWhileTheJobRuns) {
  batch::WorkerThreads workers(4);
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> told{false};
    std::atomic<unsigned> ran{0};
    // Each thread's job ends only once the waiting giver has been told.
    workers.run_while_waiting(
        [&] {
          ++ran;
          while (!told.load()) told.wait(false);
        },
        [&] {
          told.store(true);
          told.notify_all();
        },
        std::chrono::milliseconds(1));
    EXPECT_EQ(ran.load(), 4u) << round;
  }
}

}  // namespace
}  // namespace naldrix

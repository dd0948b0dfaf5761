#include "engine/core/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(ParallelForTest, EveryPartRunsOnceEachRoundWhateverTheWidth) {
  for (int workers : {0, 1, 3}) {
    ParallelFor pool(workers);
    EXPECT_EQ(pool.Width(), workers + 1);
    for (int count : {1, 2, 4, 7, 64}) {
      for (int round = 0; round < 200; ++round) {
        std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
        pool.Run(count, [&](int i) { hits[size_t(i)].fetch_add(1); });
        for (int i = 0; i < count; ++i)
          ASSERT_EQ(hits[size_t(i)].load(), 1) << "workers " << workers << ", count " << count << ", part " << i;
      }
    }
  }
}

TEST(ParallelForTest, RunReturnsOnlyOnceTheSlowestPartIsDone) {
  ParallelFor pool(3);
  std::atomic<int> done{0};
  pool.Run(4, [&](int i) {
    if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    done.fetch_add(1);
  });
  EXPECT_EQ(done.load(), 4);
}

TEST(ParallelForTest, PartsRunOnSeveralThreads) {
  ParallelFor pool(3);
  std::mutex m;
  std::set<std::thread::id> ids;
  // Each part waits for the others a while, so one thread cannot take them all.
  std::atomic<int> started{0};
  pool.Run(4, [&](int) {
    started.fetch_add(1);
    for (int spin = 0; spin < 2000 && started.load() < 4; ++spin) std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::lock_guard<std::mutex> lock(m);
    ids.insert(std::this_thread::get_id());
  });
  EXPECT_GT(ids.size(), 1u);
}

TEST(ParallelForTest, NothingToDoReturnsAtOnce) {
  ParallelFor pool(2);
  int calls = 0;
  pool.Run(0, [&](int) { ++calls; });
  pool.Run(-3, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine

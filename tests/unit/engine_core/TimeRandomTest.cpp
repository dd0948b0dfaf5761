#include <gtest/gtest.h>

#include <map>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <thread>

namespace engine {
namespace {

TEST(Time, DeltaIsScaledAndClampedAfterAStall) {
  Time t;
  t.BeginFrame(10.0);
  EXPECT_EQ(t.deltaTime, 0.0f);
  t.timeScale = 0.5f;
  t.BeginFrame(10.1);
  EXPECT_NEAR(t.unscaledDeltaTime, 0.1f, 1e-5);
  EXPECT_NEAR(t.deltaTime, 0.05f, 1e-5);
  t.BeginFrame(15.0);  // a five-second stall
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, Time::kMaxDelta);
  EXPECT_NEAR(t.realtimeSinceStartup, 5.0, 1e-9);
  EXPECT_EQ(t.frameCount, 3);
}

TEST(Clock, VirtualClockMovesOnlyWhenAdvanced) {
  VirtualClock c(1000);
  EXPECT_EQ(c.Now(), 0.0);
  c.Advance(2.5);
  EXPECT_EQ(c.Now(), 2.5);
  EXPECT_EQ(c.UtcNow(), 1002);
  c.SetUtc(5000);
  c.Advance(1);
  EXPECT_EQ(c.UtcNow(), 5001);
}

TEST(Random, SameSeedSameStreamAndRangeEnds) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));

  Random r(7);
  std::map<int, int> seen;
  for (int i = 0; i < 10000; ++i) seen[r.Range(3, 6)]++;
  EXPECT_EQ(seen.size(), 3u) << "int max is exclusive";
  EXPECT_TRUE(seen.count(3) && seen.count(5) && !seen.count(6));
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  for (int i = 0; i < 10000; ++i) {
    const float f = r.Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
}

TEST(MainThreadQueue, WorkFromOtherThreadsRunsOnDrainAndAThrowDoesNotStopTheRest) {
  MainThreadQueue q;
  int ran = 0;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) q.Post([&] { ++ran; });
    q.Post([] { throw std::runtime_error("x"); });
    q.Post([&] { ++ran; });
  });
  t.join();
  EXPECT_EQ(ran, 0);
  q.Drain();
  EXPECT_EQ(ran, 101);
  EXPECT_EQ(q.PendingCount(), 0u);
}

}  // namespace
}  // namespace engine

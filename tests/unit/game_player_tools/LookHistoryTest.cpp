// The step-back history: walking back and forward, a new step dropping the steps ahead, the
// capacity, and steps that change nothing.
#include <gtest/gtest.h>

#include "game/character/LookHistory.h"

namespace {

using SimpleDoll::LookHistory;

// Plays a history the way a player would: Reset sets the first look, Record adds one, Back and
// Forward move a position that current() reads. The boolean each call returns tells whether
// anything moved, so the tests use it to find both ends. Every test builds its own history, and no
// state passes between them.
TEST(LookHistory, TwentyStepsWalkBackToTheStartAndForwardToTheEnd) {
  LookHistory h;
  h.Reset("look 0");
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(h.Record("look " + std::to_string(i)));
  for (int i = 19; i >= 0; --i) {
    ASSERT_TRUE(h.Back());
    EXPECT_EQ(h.current(), "look " + std::to_string(i));
  }
  EXPECT_FALSE(h.Back()) << "nothing before the start";
  EXPECT_EQ(h.current(), "look 0");
  for (int i = 1; i <= 20; ++i) {
    ASSERT_TRUE(h.Forward());
    EXPECT_EQ(h.current(), "look " + std::to_string(i));
  }
  EXPECT_FALSE(h.Forward());
}

TEST(LookHistory, AStepAfterWalkingBackDropsTheStepsAhead) {
  LookHistory h;
  h.Reset("a");
  h.Record("b");
  h.Record("c");
  h.Back();
  h.Back();
  EXPECT_TRUE(h.Record("x"));
  EXPECT_FALSE(h.CanForward());
  // Two steps back from c stand on a; recording x drops b and c, which leaves a and x.
  EXPECT_EQ(h.size(), 2u);
  h.Back();
  EXPECT_EQ(h.current(), "a");
}

TEST(LookHistory, AStepThatChangesNothingIsNoStep) {
  LookHistory h;
  h.Reset("a");
  EXPECT_FALSE(h.Record("a"));
  h.Record("b");
  h.Back();
  EXPECT_FALSE(h.Record("a")) << "back on a, wearing a again keeps the way forward";
  EXPECT_TRUE(h.CanForward());
}

TEST(LookHistory, PastItsCapacityTheOldestStepsGo) {
  for (size_t cap : {2u, 100u, 250u}) {
    LookHistory h(cap);
    h.Reset("0");
    for (int i = 1; i <= 1000; ++i) h.Record(std::to_string(i));
    EXPECT_EQ(h.size(), cap);
    int back = 0;
    while (h.Back()) ++back;
    EXPECT_EQ(back, static_cast<int>(cap) - 1);
    // The start look counts towards the capacity, so 1001 looks go in and the last cap of them
    // stay. With cap 100 these are 901 to 1000, and 99 steps back end on 901.
    EXPECT_EQ(h.current(), std::to_string(1000 - cap + 1));
  }
  EXPECT_GE(LookHistory().capacity(), 100u);
  EXPECT_EQ(LookHistory(0).capacity(), 2u) << "a history holds at least one step back";
}

TEST(LookHistory, ANewLookStartsAfresh) {
  LookHistory h;
  h.Reset("a");
  h.Record("b");
  h.Reset("z");
  EXPECT_FALSE(h.CanBack());
  EXPECT_FALSE(h.CanForward());
  EXPECT_EQ(h.current(), "z");
  LookHistory fresh;
  EXPECT_FALSE(fresh.Back());
  EXPECT_EQ(fresh.current(), "");
}

}  // namespace

// The screen transition: the strip's size and stops for a canvas, the slide-in, the covered
// moment (ad rectangle hidden, then the next screen made), and a slide-out asked early that
// waits for the strip to cover the screen first.
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiFixture.h"
#include "game/ui/general/TransitionUI.h"

namespace {

using CoreUI::TransitionUI;
using uitest::kSlack;

// Drives a strip across the screen in two steps: ShowTransition brings it from the right to a
// middle stop, and HideTransition sends it off to the left. IsLoading holds from the start of the
// first step to the end of the second, and IsGoingMid turns true once the middle is reached. The
// fixture calls MultiScreen first, since that sets the stops both steps move between. Tests follow
// the strip's x, the two flags and the moments at which the callbacks run.
struct Transition {
  uitest::Ui ui;
  engine::Node* node;
  engine::Node* strip;
  TransitionUI* tr;

  // contentRect has to be set before MultiScreen, which resizes and places that node and leaves
  // the transition hidden.
  explicit Transition(float width = 1080, float height = 1920) {
    node = ui.Child("TransitionUI");
    node->StretchToParent();
    strip = ui.Child("contentRect", node);
    tr = node->AddComponent<TransitionUI>();
    tr->contentRect = strip;
    tr->MultiScreen(width, height);
  }
  float X() const { return strip->anchoredPosition().x; }
};

TEST(Transition, MultiScreenSizesTheStripAndItsStops) {
  struct Case {
    float w, h, stripW, start, finish;
  };
  // The strip is 2101 units wider than the canvas: 1080 gives 3181 and 1440 gives 3541. It starts
  // one canvas width to the right and finishes its own width to the left. Canvas height changes
  // the strip's height alone, and the middle stop is the same in all three cases.
  const Case cases[] = {{1080, 1920, 3181, 1080, -3181}, {1080, 2400, 3181, 1080, -3181},
                        {1440, 1920, 3541, 1440, -3541}};
  for (const Case& c : cases) {
    Transition t(c.w, c.h);
    EXPECT_FLOAT_EQ(t.tr->mySize.x, c.stripW);
    EXPECT_FLOAT_EQ(t.tr->mySize.y, c.h * 1.5f);
    EXPECT_EQ(t.strip->Size(), t.tr->mySize);
    EXPECT_EQ(t.tr->startPos, engine::Vec2(c.start, 0));
    EXPECT_EQ(t.tr->midPos, engine::Vec2(-918, 0));
    EXPECT_EQ(t.tr->finishPos, engine::Vec2(c.finish, 0));
    EXPECT_FLOAT_EQ(t.X(), c.start) << "placed off-screen right";
    EXPECT_FALSE(t.node->activeSelf()) << "hidden";
    EXPECT_FALSE(t.tr->IsLoading());
  }
}

TEST(Transition, ShowRunsTheFirstActionAtOnceAndTheSecondOnceCovered) {
  Transition t;
  int first = 0, second = 0;
  size_t mrecCallsAtSecond = 0;
  t.tr->ShowTransition([&] { ++first; },
                       [&] {
                         ++second;
                         // Records how many calls had been made by this moment, which is what
                         // proves the order; a count taken afterwards could not.
                         mrecCallsAtSecond = t.ui.calls.size();
                       },
                       0.75f);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(t.node->activeSelf());
  EXPECT_TRUE(t.tr->IsLoading());
  EXPECT_FALSE(t.tr->IsGoingMid());
  EXPECT_FLOAT_EQ(t.X(), 1080);

  const double took = t.ui.RunUntil([&] { return second > 0; });
  EXPECT_NEAR(took, 0.75, kSlack);
  EXPECT_FLOAT_EQ(t.X(), -918);
  EXPECT_TRUE(t.tr->IsGoingMid());
  ASSERT_EQ(mrecCallsAtSecond, 1u);
  EXPECT_EQ(t.ui.calls[0], "mrec 0") << "the ad rectangle is hidden before the next screen is made";
  // Two idle seconds show that nothing slides the strip out by itself or repeats the action.
  t.ui.Run(2);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(t.tr->IsLoading()) << "it stays over the screen until asked to slide out";
  EXPECT_FLOAT_EQ(t.X(), -918);
}

TEST(Transition, SlideInEasesOut) {
  Transition t;
  t.tr->ShowTransition(nullptr, nullptr, 1.0f);
  // 1080 - 1998 * 0.75 puts the strip at about -418 here; a linear slide would be at 81.
  t.ui.Run(0.5);
  // Out-quad: three quarters of the way at half the time (1998 units to travel).
  EXPECT_NEAR(t.X(), 1080 - 1998 * 0.75f, 1998 * 0.04f);
}

TEST(Transition, HideAfterCoveringSlidesOutOverOneSecondAndHides) {
  Transition t;
  t.tr->ShowTransition(nullptr, nullptr, 0.75f);
  t.ui.Run(1);
  int hidden = 0;
  t.tr->HideTransition([&] { ++hidden; });
  EXPECT_EQ(hidden, 1) << "the action runs as the slide-out starts";
  // Stops just short of the one-second slide-out to show that the flag and the node hold until its
  // end.
  t.ui.Run(0.9);
  EXPECT_TRUE(t.node->activeSelf());
  EXPECT_TRUE(t.tr->IsLoading());
  const double took = t.ui.RunUntil([&] { return !t.node->activeSelf(); });
  EXPECT_NEAR(0.9 + took, 1.0, kSlack);
  EXPECT_FLOAT_EQ(t.X(), -3181);
  EXPECT_FALSE(t.tr->IsLoading());
  EXPECT_FALSE(t.tr->IsGoingMid());
}

// Asked 0.3 s into a 0.75 s slide-in: the strip still reaches the middle, the action waits for
// the end of that frame, then the strip slides out over 1 s.
TEST(Transition, HideAskedDuringTheSlideInIsDeferredNotLost) {
  Transition t;
  int covered = 0, hidden = 0;
  double coveredAt = -1, hiddenAt = -1;
  const double t0 = t.ui.Now();
  t.tr->ShowTransition(nullptr,
                       [&] {
                         ++covered;
                         coveredAt = t.ui.Now() - t0;
                       },
                       0.75f);
  t.ui.Run(0.3);
  t.tr->HideTransition([&] {
    ++hidden;
    hiddenAt = t.ui.Now() - t0;
    EXPECT_FLOAT_EQ(t.X(), -918) << "the strip covers the screen when the action runs";
  });
  // With the strip still on its way the action must not run inside the call, unlike a hide asked
  // once the screen is covered.
  EXPECT_EQ(hidden, 0);
  EXPECT_TRUE(t.tr->IsLoading());
  t.ui.RunUntil([&] { return hidden > 0; });
  EXPECT_EQ(covered, 1);
  EXPECT_NEAR(hiddenAt, 0.75, kSlack);
  // The covered callback comes first, so the next screen is made before the deferred action runs.
  EXPECT_GE(hiddenAt, coveredAt);
  EXPECT_LE(hiddenAt - coveredAt, 2 * uitest::kFrame) << "waits for the covered frame, not longer";
  // Counted from the action, a full second shows that the slide-out did not begin before it.
  const double out = t.ui.RunUntil([&] { return !t.node->activeSelf(); });
  EXPECT_NEAR(out, 1.0, kSlack);
  EXPECT_FLOAT_EQ(t.X(), -3181);
  EXPECT_FALSE(t.tr->IsLoading());
  EXPECT_EQ(hidden, 1);
}

TEST(Transition, ShowDuringTheSlideOutStartsAgainFromTheRight) {
  Transition t;
  t.tr->ShowTransition(nullptr, nullptr, 0.75f);
  t.ui.Run(1);
  t.tr->HideTransition(nullptr);
  t.ui.Run(0.3);
  int covered = 0;
  t.tr->ShowTransition(nullptr, [&] { ++covered; }, 0.75f);
  EXPECT_FLOAT_EQ(t.X(), 1080);
  // The old slide-out had about 0.7 s left, so two seconds would let it hide the node if it were
  // still running.
  t.ui.Run(2);
  EXPECT_EQ(covered, 1);
  EXPECT_TRUE(t.node->activeSelf()) << "the old slide-out no longer hides it";
  EXPECT_TRUE(t.tr->IsLoading());
  EXPECT_FLOAT_EQ(t.X(), -918);
}

TEST(Transition, DeactivatingClearsBothFlags) {
  Transition t;
  t.tr->ShowTransition(nullptr, nullptr, 0.75f);
  t.ui.Run(1);
  // Both flags are asserted first, so that the checks after the node is switched off see a real
  // change.
  ASSERT_TRUE(t.tr->IsLoading());
  ASSERT_TRUE(t.tr->IsGoingMid());
  t.node->SetActive(false);
  EXPECT_FALSE(t.tr->IsLoading());
  EXPECT_FALSE(t.tr->IsGoingMid());
}

// The callbacks throw at three points: inside ShowTransition, at the covered moment and as the
// slide-out starts. None of the exceptions may reach the caller or keep the strip from its next
// stop.
TEST(Transition, AFailingCallbackDoesNotStopTheSlide) {
  Transition t;
  t.tr->ShowTransition([] { throw std::runtime_error("hide failed"); }, [] { throw std::runtime_error("spawn failed"); },
                       0.75f);
  t.ui.Run(1);
  EXPECT_TRUE(t.tr->IsGoingMid());
  t.tr->HideTransition([] { throw std::runtime_error("show failed"); });
  t.ui.Run(1.2);
  EXPECT_FALSE(t.node->activeSelf());
}

}  // namespace

// The reward burst: how many icons fly, the ring radii rule, one icon's path and timings, and
// when the counter callback, the "Collect" sound and the completion run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiFixture.h"
#include "game/ui/general/reward_effect/RewardEffectController.h"
#include "game/ui/general/reward_effect/RewardEffectItem.h"

namespace {

using CoreUI::RewardEffectController;
using CoreUI::RewardEffectItem;
using uitest::kFrame;
using uitest::kSlack;

// Sets up a pool of icons under a hidden effect node, a gift box to fly from and a counter to fly
// to, then checks what StartEffect does with them. StartEffect gives the flying icons their burst
// position, target and times, so tests read these back from the items after the call and derive
// the expected moments from them. NextRadius and a single item's SetData and StartMoving are also
// tested on their own.
struct Burst {
  uitest::Ui ui;
  engine::Node* effectNode;
  RewardEffectController* fx;
  std::vector<RewardEffectItem*> items;
  engine::Node* giftBox;
  engine::Node* counter;

  explicit Burst(int pool = 20) {
    effectNode = ui.Child("rewardEffect");
    effectNode->SetSizeDelta({1080, 1920});
    fx = effectNode->AddComponent<RewardEffectController>();
    fx->tempRect = ui.Child("tempRect", effectNode);
    for (int i = 0; i < pool; ++i) {
      engine::Node* n = ui.Child("item " + std::to_string(i), effectNode);
      auto* item = n->AddComponent<RewardEffectItem>();
      item->myRect = n;
      fx->lstItem.push_back(item);
      items.push_back(item);
    }
    effectNode->SetActive(false);
    giftBox = ui.Child("giftBox");
    giftBox->SetAnchoredPosition({0, -200});
    counter = ui.Child("moneyUI");
    counter->SetAnchoredPosition({300, 800});
  }
  int Flying() const {
    int n = 0;
    for (auto* i : items) n += i->node().activeSelf() ? 1 : 0;
    return n;
  }
  // Gives the smallest and largest sum of delay, burst time and flight time over the flying icons.
  // Call it after StartEffect, which sets those times. RewardEffectItem::PAUSE is not part of the
  // sum.
  void Span(double* tMin, double* tMax, int amount) const {
    *tMin = 1e9;
    *tMax = 0;
    // Stops at the pool size too, since an amount of 25 with 20 items flies 20.
    for (int i = 0; i < amount && i < static_cast<int>(items.size()); ++i) {
      const double c = items[i]->GetDelayTime() + items[i]->GetTime1() + items[i]->GetTime2();
      *tMin = std::min(*tMin, c);
      *tMax = std::max(*tMax, c);
    }
  }
};

TEST(RewardEffect, FliesAtMostTheAskedAmountAndAtMostThePool) {
  struct Case {
    int pool, amount, flying;
  };
  for (const Case c : {Case{20, 25, 20}, Case{20, 5, 5}, Case{25, 25, 25}}) {
    Burst b(c.pool);
    b.fx->StartEffect(100, 600, b.giftBox, b.counter, c.amount, nullptr, nullptr);
    EXPECT_TRUE(b.effectNode->activeSelf());
    EXPECT_EQ(b.Flying(), c.flying) << c.pool << " " << c.amount;
  }
}

TEST(RewardEffect, NoGainShowsNothingAndCallsNothing) {
  // Covers an unchanged value and a loss, 500 to 500 and 500 to 499.
  for (int to : {500, 499}) {
    Burst b;
    // Switched on first, so the check below shows that StartEffect itself hides the node.
    b.effectNode->SetActive(true);
    int counted = 0, done = 0;
    b.fx->StartEffect(500, to, b.giftBox, b.counter, 10, [&](float, int, int) { ++counted; }, [&] { ++done; });
    EXPECT_FALSE(b.effectNode->activeSelf());
    b.ui.Run(5);
    EXPECT_EQ(counted + done, 0);
    EXPECT_TRUE(b.ui.calls.empty());
  }
}

TEST(RewardEffect, TheCounterStartsWithTheFirstArrivalsAndTheEndComesAfterTheLast) {
  Burst b;
  float span = -1;
  int from = -1, to = -1, done = 0;
  // Negative means not called yet; the checks and the wait below rely on it.
  double countedAt = -1, doneAt = -1;
  const double t0 = b.ui.Now();
  b.fx->StartEffect(
      100, 600, b.giftBox, b.counter, 20,
      [&](float d, int f, int t) {
        span = d;
        from = f;
        to = t;
        countedAt = b.ui.Now() - t0;
      },
      [&] {
        ++done;
        doneAt = b.ui.Now() - t0;
        EXPECT_FALSE(b.effectNode->activeSelf()) << "hidden before the completion runs";
      });
  double tMin, tMax;
  b.Span(&tMin, &tMax, 20);
  // Stops a tenth of a second early to show that the counter callback does not come too soon.
  b.ui.Run(tMin - 0.1);
  EXPECT_LT(countedAt, 0);
  b.ui.RunUntil([&] { return countedAt >= 0; });
  EXPECT_NEAR(countedAt, tMin, kSlack);
  // The callback gets the time between the earliest and the latest sum, which lets the count last
  // as long as the icons keep coming.
  EXPECT_NEAR(span, tMax - tMin, 1e-4);
  EXPECT_EQ(from, 100);
  EXPECT_EQ(to, 600);
  // The size is asserted before indexing, so a missing sound call fails the test instead of
  // reading past the list.
  ASSERT_EQ(b.ui.calls.size(), 2u);
  EXPECT_EQ(b.ui.calls[0], "stop Collect") << "the sound restarts";
  EXPECT_EQ(b.ui.calls[1], "play Collect");

  b.ui.RunUntil([&] { return done > 0; });
  EXPECT_NEAR(doneAt, tMax + RewardEffectController::END_HOLD, kSlack);
  ASSERT_EQ(b.ui.calls.size(), 3u);
  EXPECT_EQ(b.ui.calls[2], "stop Collect");
  b.ui.Run(2);
  EXPECT_EQ(done, 1);
}

// Radii lie in 100 to 350 and neighbours differ by at least 120. After 200, for example, the next
// must be 320 to 350, because 80 would be too small. The range is 250 wide, more than twice the
// gap, so there is room on one side whatever the last radius was.
TEST(RewardEffect, ConsecutiveRadiiAlternateRingsAtLeastTheGapApart) {
  Burst b;
  b.effectNode->SetActive(true);
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    b.ui.world.visualRandom.Seed(seed);
    // Set again for each seed, so that all 200 chains start from the same flag whatever the one
    // before left in it.
    b.fx->isInf = true;
    // A negative last radius means there is none yet, so the gap rule does not apply to the first.
    float last = b.fx->NextRadius(-1);
    ASSERT_GE(last, 100);
    ASSERT_LE(last, 350);
    for (int i = 0; i < 30; ++i) {
      const float r = b.fx->NextRadius(last);
      ASSERT_GE(r, 100) << seed;
      ASSERT_LE(r, 350) << seed;
      ASSERT_GE(std::fabs(r - last), 120 - 1e-3f) << "seed " << seed << " step " << i;
      last = r;
    }
  }
}

TEST(RewardEffect, IconsBurstAroundTheCentreInARingFan) {
  Burst b(20);
  b.fx->StartEffect(0, 100, b.giftBox, b.counter, 20, nullptr, nullptr);
  float last = -1, lastAngle = -1;
  for (auto* item : b.items) {
    // Measured from (0, 0), not from the gift box at (0, -200): the ring is centred on the effect
    // node.
    const engine::Vec2 p{item->pos1_x, item->pos1_y};
    const float r = p.Length();
    EXPECT_GE(r, 100 - 1e-2f);
    EXPECT_LE(r, 350 + 1e-2f);
    if (last >= 0) {
      EXPECT_GE(std::fabs(r - last), 120 - 1e-2f);
    }
    last = r;
    float angle = std::atan2(p.y, p.x) * 180 / engine::kPi;
    if (lastAngle >= 0) {
      // Adding 720 keeps the dividend positive without changing the angle modulo 360. From 350 to
      // 15 degrees gives 385, which leaves a step of 25.
      float d = std::fmod(angle - lastAngle + 720, 360.0f);
      EXPECT_GE(d, 20 - 1e-2f);
      EXPECT_LE(d, 28 + 1e-2f);
    }
    // atan2 returns -180 to 180. Storing -10 as 350 keeps negative values free to mean that there
    // is no previous angle.
    lastAngle = angle < 0 ? angle + 360 : angle;
    EXPECT_FLOAT_EQ(item->pos2_x, 300) << "flies to the counter";
    EXPECT_FLOAT_EQ(item->pos2_y, 800);
  }
}

TEST(RewardEffect, ALargeAdRectangleRaisesTheBurst) {
  Burst b(6);
  b.ui.mrecMax = true;
  b.ui.uiHeight = 2400;
  b.fx->StartEffect(0, 100, b.giftBox, b.counter, 6, nullptr, nullptr);
  // For this height the raise is 1200 - 506 = 694, and it applies to y alone; the ring around the
  // raised centre keeps its radii.
  const float raise = 2400 * 0.5f - 506;
  for (auto* item : b.items) {
    const float r = engine::Vec2(item->pos1_x, item->pos1_y - raise).Length();
    EXPECT_GE(r, 100 - 1e-2f);
    EXPECT_LE(r, 350 + 1e-2f);
  }
}

TEST(RewardEffectItem, SpringsOutPausesThenFliesInAndHides) {
  uitest::Ui ui;
  engine::Node* n = ui.Child("fly_coin");
  auto* item = n->AddComponent<RewardEffectItem>();
  // The legs are 500 units (300 across, 400 up) and 1000 units straight up. Times grow with
  // distance: 1.25 s for the burst and 0.45 s for the flight.
  item->SetData({0, 0}, {300, 400}, {300, 1400});
  EXPECT_FLOAT_EQ(item->GetTime1(), 500 * 2.5f / 1000);
  EXPECT_FLOAT_EQ(item->GetTime2(), 1000 * 0.45f / 1000);
  EXPECT_GE(item->GetDelayTime(), 0.05f);
  EXPECT_LE(item->GetDelayTime(), 0.12f);
  EXPECT_FLOAT_EQ(n->localScale().x, 0);
  EXPECT_TRUE(n->activeSelf());

  item->StartMoving();
  const double burstEnd = item->GetDelayTime() + item->GetTime1();
  ui.Run(item->GetDelayTime() - kFrame);
  EXPECT_EQ(n->anchoredPosition(), engine::Vec2(0, 0)) << "waits its delay";
  // Subtracts the time already run, so the clock lands kSlack after the burst ends, counted from
  // StartMoving.
  ui.Run(burstEnd + kSlack - (item->GetDelayTime() - kFrame));
  EXPECT_NEAR(n->anchoredPosition().x, 300, 0.5f);
  EXPECT_NEAR(n->anchoredPosition().y, 400, 0.5f);
  EXPECT_FLOAT_EQ(n->localScale().x, 1);
  // Leaves the clock about kSlack before the pause ends, still inside it.
  ui.Run(RewardEffectItem::PAUSE - 2 * kSlack);
  EXPECT_NEAR(n->anchoredPosition().y, 400, 0.5f) << "pauses at the burst position";
  const double gone = ui.RunUntil([&] { return !n->activeSelf(); });
  // What remains is that bit of pause plus the flight; the wide tolerance takes in the slack added
  // by the steps above.
  EXPECT_NEAR(gone, item->GetTime2() + 2 * kSlack, 3 * kSlack);
  EXPECT_NEAR(n->anchoredPosition().y, 1400, 0.5f);
  EXPECT_FLOAT_EQ(n->localScale().x, 1) << "keeps its size on the flight";
}

TEST(RewardEffect, ANewBurstRestartsTheIconsAndTheOldCallbacksStillFire) {
  Burst b(5);
  int done = 0;
  std::vector<int> targets;
  auto count = [&](float, int, int t) { targets.push_back(t); };
  b.fx->StartEffect(0, 100, b.giftBox, b.counter, 5, count, [&] { ++done; });
  b.ui.Run(0.05);
  // A far counter makes the newer burst end last.
  engine::Node* far = b.ui.Child("farCounter");
  far->SetAnchoredPosition({0, 4000});
  b.fx->StartEffect(100, 200, b.giftBox, far, 5, count, [&] { ++done; });
  EXPECT_FLOAT_EQ(b.items[0]->node().localScale().x, 0) << "icons start again from the box";
  int doneWhenFirstEnded = -1;
  bool shownAfterFirstEnd = false;
  b.ui.RunUntil([&] {
    // Samples the node once, at the first completion, while the second burst is still running.
    if (done == 1 && doneWhenFirstEnded < 0) {
      doneWhenFirstEnded = 1;
      shownAfterFirstEnd = b.effectNode->activeSelf();
    }
    return done == 2;
  });
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(shownAfterFirstEnd) << "the older end leaves the newer burst showing";
  EXPECT_FALSE(b.effectNode->activeSelf()) << "the newer end hides it";
  ASSERT_EQ(targets.size(), 2u);
  // Sorted because the order in which the two bursts report is not being tested.
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets[0], 100) << "each burst drives the counter with its own values";
  EXPECT_EQ(targets[1], 200);
}

}  // namespace

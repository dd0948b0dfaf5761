// The guide hand: the target lifted above the dimming without moving on screen and put back in
// its place however the guide ends, the dimming's fade, the hand's strokes between its two
// points, the variant without dimming, and Cancel.
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "game/ui/general/guide/UIGuideController.h"

namespace {

using CoreUI::UIGuideController;
using uitest::kSlack;

// Builds a screen, a guide and a later sibling under one root. The target lies between two
// siblings on its screen, at index 1, so putting it back at either end would be noticed. The guide
// starts inactive with its hand and dimming already assigned, and StartGuiding is what activates
// it.
struct Guide {
  uitest::Ui ui;
  engine::Node* guideNode;
  engine::Node* hand;
  engine::Image* dark;
  engine::Node* screen;
  engine::Node* target;
  engine::Node* later;  // a sibling made after the guide
  UIGuideController* guide;
  Guide() {
    screen = ui.Child("HomeScreen");
    screen->SetSizeDelta({1080, 1920});
    ui.Child("before", screen);
    target = ui.Child("battleBtn", screen);
    // Anchoring to the bottom centre makes the position depend on the parent's rectangle, so a
    // change of parent has something to get wrong.
    target->SetAnchors({0.5f, 0}, {0.5f, 0});
    target->SetPivot({0.5f, 0.5f});
    target->SetAnchoredPosition({120, 300});
    ui.Child("after", screen);
    guideNode = ui.Child("guide");
    guideNode->SetSizeDelta({1080, 1920});
    guideNode->SetActive(false);
    dark = ui.Child("darkImg", guideNode)->AddComponent<engine::Image>();
    hand = ui.Child("handRect", guideNode);
    guide = guideNode->AddComponent<UIGuideController>();
    guide->handRect = hand;
    guide->darkImg = dark;
    later = ui.Child("popups");
  }
};

TEST(Guide, LiftsTheTargetAboveTheDimmingWithoutMovingItOnScreen) {
  Guide g;
  // World position is compared because the lift changes the parent, and the anchored position is
  // relative to that parent.
  const engine::Vec3 before = g.target->WorldPosition();
  g.guide->StartGuiding(g.target, {0, 0}, {0, 80}, 30);
  EXPECT_EQ(g.target->parent(), g.guideNode);
  EXPECT_NEAR((g.target->WorldPosition() - before).Length(), 0, 1e-3f);
  // The popups node was made after the guide, so the guide is not last to begin with and has to be
  // moved there. Later siblings are drawn on top.
  EXPECT_EQ(g.guideNode->SiblingIndex(), static_cast<int>(g.ui.root->ChildCount()) - 1) << "drawn above its siblings";
  const int n = static_cast<int>(g.guideNode->ChildCount());
  EXPECT_EQ(g.hand->SiblingIndex(), n - 1) << "the hand above the target";
  EXPECT_EQ(g.target->SiblingIndex(), n - 2) << "the target above the dimming";
  EXPECT_LT(g.dark->node().SiblingIndex(), g.target->SiblingIndex());
  // Under the same parent, equal anchors and pivot give the hand and the target the same reference
  // point for their anchored positions.
  EXPECT_EQ(g.hand->anchorMin(), g.target->anchorMin());
  EXPECT_EQ(g.hand->pivot(), g.target->pivot());
  EXPECT_FLOAT_EQ(g.hand->localEulerAngles().z, 30);

}

// The guide lifts the button out of its screen; left inside the guide, the button would vanish
// with it (a first-launch player lost DRESS UP until a restart).
TEST(Guide, TheTargetGoesBackToItsPlaceHoweverTheGuideEnds) {
  struct Path {
    const char* what;
    std::function<void(Guide&)> end;
  };
  // These are the ways a guide can end, each run on a fresh fixture. The last starts a second
  // guide without ending the first, so StartGuiding must return the old target before it lifts the
  // new one.
  const Path paths[] = {
      {"cancelled by a tap on the dimming",
       [](Guide& g) {
         g.guide->cancelEvent.AddListener([&g] { g.guide->Cancel(); });
         g.guide->cancelEvent.Invoke();
       }},
      {"ended at once (its screen shows again)", [](Guide& g) { g.guide->End(); }},
      {"hidden with the screen it sits on",
       [](Guide& g) {
         // This hides the guide through its ancestor, leaving the guide node's own active flag
         // alone. The root is shown again so that the target can be active in the hierarchy at the
         // end.
         g.ui.root->SetActive(false);
         g.ui.root->SetActive(true);
       }},
      {"hidden directly", [](Guide& g) { g.guideNode->SetActive(false); }},
      {"moved on to another button",
       [](Guide& g) { g.guide->StartGuiding(g.later, {0, 0}, {0, 80}, 0); }},
  };
  for (const Path& p : paths) {
    Guide g;
    // The place is recorded before the lift as index, anchored position and world position,
    // because being back under the right parent does not by itself mean the right order or spot.
    const int index = g.target->SiblingIndex();
    const engine::Vec2 pos = g.target->anchoredPosition();
    const engine::Vec3 onScreen = g.target->WorldPosition();
    g.guide->StartGuiding(g.target, {0, 0}, {0, 80}, 30);
    g.ui.Run(0.6);
    // If the target had not been lifted at this point, the checks after the ending would pass
    // without testing any return.
    ASSERT_EQ(g.target->parent(), g.guideNode) << p.what;
    p.end(g);
    EXPECT_EQ(g.target->parent(), g.screen) << p.what;
    EXPECT_EQ(g.target->SiblingIndex(), index) << p.what;
    EXPECT_EQ(g.target->anchoredPosition(), pos) << p.what;
    EXPECT_NEAR((g.target->WorldPosition() - onScreen).Length(), 0, 1e-3f) << p.what;
    // Cancel finishes its fade after the call returns, so time runs on here to show that the
    // guide's later deactivation does not take the target with it.
    g.ui.Run(0.5);
    EXPECT_TRUE(g.target->activeInHierarchy()) << p.what << ": still on screen after the guide is gone";
    EXPECT_EQ(g.target->parent(), g.screen) << p.what;
  }
}

TEST(Guide, DimsThenShowsTheHandMovingBackAndForth) {
  Guide g;
  // A stroke of 0.5 s makes the half-second runs below land on its ends: 100, then 0, then 100
  // again.
  g.guide->StartGuiding(g.target, {0, 0}, {0, 100}, 0, 0.5f);
  EXPECT_TRUE(g.guideNode->activeSelf());
  EXPECT_FALSE(g.hand->activeSelf());
  EXPECT_EQ(g.dark->color, engine::Color(0, 0, 0, 0));
  EXPECT_TRUE(g.dark->enabled());

  // RunUntil returns the seconds that passed before the condition held, so this measures the wait
  // from the start of the guide to the hand's appearance.
  const double shown = g.ui.RunUntil([&] { return g.hand->activeSelf(); });
  EXPECT_NEAR(shown, UIGuideController::FADE_DURATION, kSlack);
  EXPECT_NEAR(g.dark->color.a, UIGuideController::DARK_ALPHA, 1e-4f);
  EXPECT_NEAR(g.hand->anchoredPosition().y, 0, 1e-3f) << "starts at the start point";
  g.ui.Run(0.5);
  EXPECT_NEAR(g.hand->anchoredPosition().y, 100, 5);
  g.ui.Run(0.5);
  EXPECT_NEAR(g.hand->anchoredPosition().y, 0, 5);
  g.ui.Run(0.5);
  EXPECT_NEAR(g.hand->anchoredPosition().y, 100, 5) << "and again";
}

TEST(Guide, TheDefaultStrokeTakesThreeTenths) {
  Guide g;
  g.guide->StartGuiding(g.target, {0, 0}, {0, 100}, 0);
  EXPECT_FLOAT_EQ(g.guide->duration, 0.3f);
  // The wait for the hand is kept out of the measurement, so the next call times the stroke alone.
  g.ui.RunUntil([&] { return g.hand->activeSelf(); });
  const double stroke = g.ui.RunUntil([&] { return g.hand->anchoredPosition().y >= 100 - 1e-3f; });
  EXPECT_NEAR(stroke, 0.3, kSlack);
}

TEST(Guide, WithoutDimmingNothingIsDrawnButTheHandStillComes) {
  Guide g;
  // The final false switches the dimming off, yet the hand still comes after the same fade time,
  // so its delay must not depend on the dimming being drawn.
  g.guide->StartGuiding(g.target, {0, 0}, {0, 100}, 0, 0.3f, false);
  EXPECT_FALSE(g.dark->enabled()) << "the dimming is not drawn";
  const double shown = g.ui.RunUntil([&] { return g.hand->activeSelf(); });
  EXPECT_NEAR(shown, UIGuideController::FADE_DURATION, kSlack);
  // The guide is started again without being ended, on a target it already holds. The dimming's
  // enabled flag was left off by the first start and has to be set again here.
  g.guide->StartGuiding(g.target, {0, 0}, {0, 100}, 0);
  EXPECT_TRUE(g.dark->enabled()) << "a later guide with dimming draws it again";
}

TEST(Guide, CancelHidesTheHandFadesTheDimmingAndDeactivates) {
  Guide g;
  g.guide->StartGuiding(g.target, {0, 0}, {0, 100}, 0);
  g.ui.Run(0.6);
  int cancels = 0;
  // The event reaches Cancel through this listener, and the counter shows that one invocation runs
  // it once.
  g.guide->cancelEvent.AddListener([&] {
    ++cancels;
    g.guide->Cancel();
  });
  g.guide->cancelEvent.Invoke();
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(g.hand->activeSelf());
  // The hand goes at once, but the node has to stay active until the dimming has faded out, or the
  // fade would be cut off.
  EXPECT_TRUE(g.guideNode->activeSelf());
  const double gone = g.ui.RunUntil([&] { return !g.guideNode->activeSelf(); });
  EXPECT_NEAR(gone, UIGuideController::FADE_DURATION, kSlack);
  EXPECT_NEAR(g.dark->color.a, 0, 1e-4f);
  // Deactivating the node does not by itself prove that the hand's movement ended, so its position
  // is compared after another second.
  const engine::Vec2 handAt = g.hand->anchoredPosition();
  g.ui.Run(1);
  EXPECT_EQ(g.hand->anchoredPosition(), handAt) << "the strokes stopped";
}

TEST(Guide, CancelDuringTheFadeInNeverShowsTheHand) {
  Guide g;
  g.guide->StartGuiding(g.target, {0, 0}, {0, 100}, 0, 0.3f, false);
  g.ui.Run(0.1);
  // The hand is still waiting for the fade in at 0.1 s. Cancel must also drop that pending
  // appearance, or the hand would come up during the second that follows.
  g.guide->Cancel();
  g.ui.Run(1);
  EXPECT_FALSE(g.hand->activeSelf());
  EXPECT_FALSE(g.guideNode->activeSelf());
}

}  // namespace

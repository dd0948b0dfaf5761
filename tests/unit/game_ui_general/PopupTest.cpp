// The popup base: its zoom and dimming timings on the virtual clock, taps ignored while it
// zooms, the callbacks of opening and closing, and a Show that interrupts a close.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/base/BasePopupController.h"

namespace {

using CoreUI::BasePopupController;
using uitest::kSlack;

// Builds a popup by hand, without the shared frame, and drives BasePopupController through opening
// and closing. The fixture starts with a hidden root, a panel that takes the zoom and, if asked
// for, a dimming image and two close buttons. Tests open it with Show, or with InitUI followed by
// ZoomInContentRect, and close it with a button or ClosePopup. Each phase is timed by running the
// clock until IsScaling or the root's active flag changes.
struct Popup {
  uitest::Ui ui;
  engine::Node* rootNode;
  BasePopupController* popup;
  engine::Button* closeBtn;
  engine::Button* backgroundBtn;
  engine::Image* shadow;
  engine::Node* panel;

  // Passing false leaves the controller's optional fields unset; shadow, backgroundBtn and
  // closeBtn of the fixture are then not set either and must not be used. The dimming image and
  // its button share one node, while the close button sits in the panel and scales with it.
  explicit Popup(bool withParts = true) {
    rootNode = ui.Child("TestPopup");
    rootNode->SetActive(false);
    popup = rootNode->AddComponent<BasePopupController>();
    panel = ui.Child("content", rootNode);
    popup->content = panel;
    if (withParts) {
      engine::Node* bg = ui.Child("backgroundBtn", rootNode);
      shadow = bg->AddComponent<engine::Image>();
      backgroundBtn = bg->AddComponent<engine::Button>();
      closeBtn = ui.Child("closeBtn", panel)->AddComponent<engine::Button>();
      popup->shadowImg = shadow;
      popup->backgroundBtn = backgroundBtn;
      popup->closeBtn = closeBtn;
    }
  }
  float Scale() const { return panel->localScale().x; }
};

TEST(Popup, ShowZoomsInWithOvershootAndDimsToEightTenths) {
  Popup p;
  p.popup->Show();
  EXPECT_TRUE(p.rootNode->activeSelf());
  EXPECT_TRUE(p.popup->IsScaling());
  EXPECT_FLOAT_EQ(p.Scale(), 0);
  EXPECT_EQ(p.shadow->color, engine::Color(0, 0, 0, 0));

  // The predicate also samples the scale as the clock runs, since the resting value of 1 could not
  // show that it went higher on the way.
  float peak = 0;
  const double took = p.ui.RunUntil([&] {
    peak = std::max(peak, p.Scale());
    return !p.popup->IsScaling();
  });
  EXPECT_NEAR(took, BasePopupController::DURATION, kSlack);
  EXPECT_GT(peak, 1.01f) << "out-back overshoots before it settles";
  EXPECT_FLOAT_EQ(p.Scale(), 1);
  EXPECT_NEAR(p.shadow->color.a, BasePopupController::MAX_FADE, 1e-4f);
  EXPECT_EQ(p.shadow->color.r, 0) << "the dimming is black";
}

// The fade gains 0.8 / 0.42, about 1.9 alpha a second, so the 0.02 s of lag allowed here is worth
// about 0.038.
TEST(Popup, ShadowFadesLinearly) {
  Popup p;
  p.popup->Show();
  p.ui.Run(0.21);
  // Halfway through 0.42 s a linear fade to 0.8 is near 0.4 (a frame of lag at most).
  EXPECT_NEAR(p.shadow->color.a, 0.4f, 0.8f / 0.42f * 0.02f);
}

TEST(Popup, TapsDuringTheZoomInAreIgnoredAndATapAfterItCloses) {
  Popup p;
  p.popup->Show();
  p.ui.Run(0.2);
  p.backgroundBtn->onClick.Invoke();
  p.closeBtn->onClick.Invoke();
  // Running on to the end of the zoom also shows that the early taps were not queued for later.
  p.ui.RunUntil([&] { return !p.popup->IsScaling(); });
  EXPECT_TRUE(p.rootNode->activeSelf()) << "taps while zooming do nothing";
  EXPECT_FLOAT_EQ(p.Scale(), 1);

  p.backgroundBtn->onClick.Invoke();
  EXPECT_TRUE(p.popup->IsScaling());
  const double took = p.ui.RunUntil([&] { return !p.rootNode->activeSelf(); });
  EXPECT_NEAR(took, BasePopupController::ZOOM_OUT_DURATION, kSlack);
  EXPECT_FALSE(p.popup->IsScaling());
  EXPECT_FLOAT_EQ(p.Scale(), 0);
}

TEST(Popup, ShowingAgainDoesNotStackCloseListeners) {
  Popup p;
  p.popup->Show();
  p.ui.Run(0.5);
  p.popup->Show();
  p.ui.Run(0.5);
  // With two listeners on a button, one tap would ask for two closes.
  EXPECT_EQ(p.closeBtn->onClick.ListenerCount(), 1u);
  EXPECT_EQ(p.backgroundBtn->onClick.ListenerCount(), 1u);
}

TEST(Popup, CallbacksRunOnceAtTheirEnds) {
  Popup p;
  int inited = 0, opened = 0, closed = 0;
  p.popup->InitUI([&] {
    ++inited;
    EXPECT_TRUE(p.rootNode->activeSelf()) << "init runs once the popup is active";
  });
  // InitUI has run its callback by the time it returns; no clock time is needed.
  EXPECT_EQ(inited, 1);
  p.popup->ZoomInContentRect([&] { ++opened; });
  // 0.40 s stops just short of the 0.42 s zoom-in, and the further 0.1 s passes its end.
  p.ui.Run(0.40);
  EXPECT_EQ(opened, 0);
  p.ui.Run(0.1);
  EXPECT_EQ(opened, 1);

  p.popup->ClosePopup([&] {
    ++closed;
    EXPECT_FALSE(p.rootNode->activeSelf()) << "the popup is hidden before the close callback";
  });
  p.ui.Run(0.2);
  EXPECT_EQ(closed, 0);
  EXPECT_GT(p.shadow->color.a, 0.0f);
  p.ui.Run(0.3);
  EXPECT_EQ(closed, 1);
  // The extra second would expose a repeated callback and lets the fade-out finish.
  p.ui.Run(1);
  EXPECT_EQ(closed, 1);
  EXPECT_NEAR(p.shadow->color.a, 0, 1e-4f) << "the dimming keeps fading while the popup is hidden";
}

TEST(Popup, ShowWhileClosingRestartsFromNothingAndStaysOpen) {
  Popup p;
  int closed = 0;
  p.popup->Show();
  p.ui.Run(0.5);
  p.popup->ClosePopup([&] { ++closed; });
  p.ui.Run(0.1);
  // Proves the close is under way; otherwise the next Show would interrupt nothing.
  ASSERT_LT(p.Scale(), 1.0f);
  p.popup->Show();
  EXPECT_FLOAT_EQ(p.Scale(), 0) << "restarts from scale 0";
  // Long enough for the new zoom-in and for whatever was left of the old close, had it survived.
  p.ui.Run(1);
  EXPECT_EQ(closed, 0) << "the interrupted close never finishes";
  EXPECT_TRUE(p.rootNode->activeSelf());
  EXPECT_FLOAT_EQ(p.Scale(), 1);
  EXPECT_NEAR(p.shadow->color.a, BasePopupController::MAX_FADE, 1e-4f) << "the close's fade-out was stopped";
}

TEST(Popup, MissingButtonsAndDimmingAreSkipped) {
  Popup p(false);
  int closed = 0;
  p.popup->Show();
  p.ui.Run(0.5);
  EXPECT_FALSE(p.popup->IsScaling());
  p.popup->ClosePopup([&] { ++closed; });
  p.ui.Run(0.3);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(p.rootNode->activeSelf());
}

// The clock is not run in this test: with no panel to scale, both callbacks have to fire inside
// the calls themselves, and closing hides the root at once.
TEST(Popup, WithoutAPanelTheCallbacksStillRun) {
  Popup p(false);
  p.popup->content = nullptr;
  int opened = 0, closed = 0;
  p.popup->InitUI(nullptr);
  p.popup->ZoomInContentRect([&] { ++opened; });
  EXPECT_EQ(opened, 1);
  p.popup->ClosePopup([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(p.rootNode->activeSelf());
}

}  // namespace

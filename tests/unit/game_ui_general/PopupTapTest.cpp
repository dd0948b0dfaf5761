// Taps through the real pointer path on a headless app: a tap outside the panel reaches the
// backdrop and closes the popup, a tap on the panel does not, and neither does one during the
// zoom-in.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/testing/Harness.h"
#include "game/ui/base/BasePopupController.h"
#include "game/ui/base/PopupFrame.h"

namespace {

// An inactive, stretched popup root on a fresh canvas.
engine::Node* PopupRoot(engine::testing::Harness& h) {
  engine::Node* root = h.app().CreateCanvas("Canvas", 0)->AddChild("HintPopup");
  root->StretchToParent();
  root->SetActive(false);
  return root;
}

TEST(PopupTaps, OutsideThePanelClosesOnThePanelDoesNot) {
  engine::testing::Harness h;
  ASSERT_TRUE(h.ok());
  engine::Node* root = PopupRoot(h);
  auto* popup = root->AddComponent<CoreUI::BasePopupController>();
  CoreUI::BuildPopupFrame(root, *popup, {{800, 600}});
  h.Frame();

  popup->Show();
  h.Advance(0.1);
  h.driver().TapAt({0, 700});
  h.Advance(0.5);
  EXPECT_TRUE(root->activeSelf()) << "a tap during the zoom-in is ignored";

  h.driver().TapAt({0, 0});
  h.Advance(0.5);
  EXPECT_TRUE(root->activeSelf()) << "the panel swallows its taps";

  h.driver().TapAt({0, 700});
  h.Advance(0.5);
  EXPECT_FALSE(root->activeSelf()) << "outside the panel closes";
}

TEST(PopupTaps, TheCloseButtonCloses) {
  engine::testing::Harness h;
  ASSERT_TRUE(h.ok());
  engine::Node* root = PopupRoot(h);
  auto* popup = root->AddComponent<CoreUI::BasePopupController>();
  CoreUI::BuildPopupFrame(root, *popup);
  h.Frame();
  popup->Show();
  h.Advance(0.6);
  std::string why;
  ASSERT_TRUE(h.Tap("HintPopup/content/closeBtn", &why)) << why;
  h.Advance(0.5);
  EXPECT_FALSE(root->activeSelf());
}

}  // namespace

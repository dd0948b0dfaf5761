// The code-built layouts of the shared widgets: nodes named after the fields they fill, the
// fields wired, and the wiring working (a tap on the dimming cancels the guide, the toggle
// measured its slider, the counters and the burst find their parts). No renderer here, so
// pictures fall back to flat colours as they do when the kit is missing.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/base/BasePopupController.h"
#include "game/ui/base/PopupFrame.h"
#include "game/ui/general/CollectionSwitchButton.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/general/SwitchUIButtonController.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/general/guide/UIGuideController.h"
#include "game/ui/general/reward_effect/RewardEffectController.h"

namespace {

// Builds the shared popup frame, guide, counters, reward effect and switches through their builder
// functions, then reads back the component fields and node paths those calls set. Every test makes
// its own uitest::Ui, so no state carries over. Several then use the built widget: they invoke a
// button's onClick directly, run the clock past the animation and check the state it comes to rest
// in.
TEST(Layouts, PopupFrameWiresEveryPartAndTheBackdropCloses) {
  uitest::Ui ui;
  engine::Node* root = ui.Child("HintPopup");
  root->StretchToParent();
  root->SetActive(false);
  auto* popup = root->AddComponent<CoreUI::BasePopupController>();
  engine::Node* content = CoreUI::BuildPopupFrame(root, *popup, {{800, 600}});
  EXPECT_EQ(content, root->Find("content"));
  EXPECT_EQ(popup->content.Get(), content);
  EXPECT_EQ(popup->shadowImg->node().name(), "shadowImg");
  EXPECT_EQ(popup->backgroundBtn->node().name(), "backgroundBtn");
  EXPECT_EQ(popup->closeBtn->node().Path(), "Canvas/HintPopup/content/closeBtn");
  EXPECT_LT(popup->shadowImg->node().SiblingIndex(), content->SiblingIndex()) << "the dimming is behind the panel";

  popup->Show();
  // Half a second outlasts the zoom-in. A tap before its end would be ignored and the popup would
  // stay open.
  ui.Run(0.5);
  popup->backgroundBtn->onClick.Invoke();
  ui.Run(0.3);
  EXPECT_FALSE(root->activeSelf());
}

TEST(Layouts, PopupFrameWithoutCloseButton) {
  uitest::Ui ui;
  engine::Node* root = ui.Child("GiftDropPopup");
  auto* popup = root->AddComponent<CoreUI::BasePopupController>();
  CoreUI::PopupFrameOptions o;
  o.closeButton = false;
  CoreUI::BuildPopupFrame(root, *popup, o);
  // The field stays empty and no node of that name exists at any depth, so the option skips
  // building the button rather than hiding it.
  EXPECT_FALSE(popup->closeBtn);
  EXPECT_EQ(root->FindDeep("closeBtn"), nullptr);
}

TEST(Layouts, GuideCancelsOnATapOnTheDimming) {
  uitest::Ui ui;
  auto* guide = CoreUI::BuildGuide(ui.root);
  engine::Node* target = ui.Child("battleBtn");
  EXPECT_FALSE(guide->node().activeSelf());
  EXPECT_EQ(guide->handRect->name(), "handRect");
  EXPECT_EQ(guide->darkImg->node().name(), "darkImg");
  guide->StartGuiding(target, {0, 0}, {0, 60}, 20);
  ui.Run(0.5);
  // Must stop here on failure: the guide was inactive to begin with, so the last check would also
  // pass for one that never opened.
  ASSERT_TRUE(guide->handRect->activeSelf());
  guide->darkImg->node().GetComponent<engine::Button>()->onClick.Invoke();
  ui.Run(0.4);
  EXPECT_FALSE(guide->node().activeSelf());
}

TEST(Layouts, CountersNameTheirTexts) {
  uitest::Ui ui;
  auto* money = CoreUI::BuildMoneyUI(ui.root, {300, 800});
  auto* heart = CoreUI::BuildHeartUI(ui.root, {-300, 800});
  // The full path pins the parent as well as the node's own name.
  EXPECT_EQ(money->moneyTxt->node().Path(), "Canvas/moneyUI/moneyTxt");
  EXPECT_EQ(heart->heartTxt->node().Path(), "Canvas/heartUI/heartTxt");
  EXPECT_EQ(money->node().anchoredPosition(), engine::Vec2(300, 800));
}

TEST(Layouts, RewardEffectHasItsPoolHidden) {
  uitest::Ui ui;
  auto* fx = CoreUI::BuildRewardEffect(ui.root, "UI/fly_coin.png", 25);
  // Stops on a wrong pool size, because lstItem[24] below would read past the end of a shorter
  // list. Names count from 0, so 25 items end at "item 24".
  ASSERT_EQ(fx->lstItem.size(), 25u);
  EXPECT_FALSE(fx->node().activeSelf());
  EXPECT_TRUE(fx->tempRect);
  for (auto& item : fx->lstItem) EXPECT_FALSE(item->node().activeSelf());
  EXPECT_EQ(fx->lstItem[24]->node().name(), "item 24");
  engine::Node* box = ui.Child("giftBox");
  engine::Node* counter = ui.Child("moneyUI");
  counter->SetAnchoredPosition({300, 800});
  int done = 0;
  // The counter callback may be null; the completion still has to run, and just once, within the
  // four seconds.
  fx->StartEffect(0, 500, box, counter, 25, nullptr, [&] { ++done; });
  ui.Run(4);
  EXPECT_EQ(done, 1);
}

TEST(Layouts, IconSwitchTakesOverItsButton) {
  uitest::Ui ui;
  auto* sw = CoreUI::BuildIconSwitch(ui.root, "soundBtn", {0, 0}, "sound_on", "sound_off");
  EXPECT_EQ(sw->iconImg->node().name(), "iconImg");
  EXPECT_TRUE(sw->bgImg);
  int on = 0;
  // Starts from off, so the tap flips to on and runs the first of the two actions.
  sw->SetData(false, [&] { ++on; }, nullptr);
  sw->node().GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(on, 1);
  EXPECT_TRUE(sw->isOn);
}

TEST(Layouts, CollectionSwitchMeasuresItsSliderAndTogglesOnATap) {
  uitest::Ui ui;
  auto* sw = BuildCollectionSwitch(ui.root, "modeSwitch", {0, 0});
  // Read straight after the build and before SetData, so the width cannot depend on a state having
  // been shown.
  EXPECT_FLOAT_EQ(sw->sliderWid, 150);
  EXPECT_EQ(sw->switchRect->name(), "switchRect");
  EXPECT_EQ(sw->slider->node().name(), "slider");
  sw->SetData(false, nullptr, nullptr);
  sw->node().GetComponent<engine::Button>()->onClick.Invoke();
  ui.Run(1);
  EXPECT_TRUE(sw->isOn);
  EXPECT_FLOAT_EQ(sw->switchRect->anchoredPosition().x, 35);
  EXPECT_FLOAT_EQ(sw->slider->value(), 1);
}

}  // namespace

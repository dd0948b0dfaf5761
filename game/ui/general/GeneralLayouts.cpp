#include "game/ui/general/GeneralLayouts.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/general/CollectionSwitchButton.h"
#include "game/ui/general/SwitchUIButtonController.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/general/guide/UIGuideController.h"
#include "game/ui/general/reward_effect/RewardEffectController.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

using engine::Node;
using engine::Vec2;

UIGuideController* BuildGuide(Node* parent, const std::string& name) {
  Node* root = parent->AddChild(name);
  root->StretchToParent();
  root->SetActive(false);
  Node* dark = root->AddChild("darkImg");
  dark->StretchToParent();
  auto* darkImg = dark->AddComponent<engine::Image>();
  darkImg->color = engine::Color::Black().WithAlpha(0);
  darkImg->raycastTarget = true;  // the dimming takes every tap but the lifted target's
  auto* darkBtn = dark->AddComponent<engine::Button>();
  darkBtn->pressedScale = 1;

  Node* hand = kit::Child(root, "handRect", {160, 230}, {0, 0});
  kit::AddImage(hand, "UI/hand.png");
  auto* guide = root->AddComponent<UIGuideController>();
  guide->darkImg = darkImg;
  guide->handRect = hand;
  engine::Ref<UIGuideController> ref(guide);
  darkBtn->AddListener([ref] {
    if (ref) ref->cancelEvent.Invoke();
  });
  guide->cancelEvent.AddListener([ref] {
    if (ref) ref->Cancel();
  });
  return guide;
}

namespace {

engine::Text* CounterFace(Node* n, const std::string& picture) {
  kit::AddImage(n, picture);
  // The number sits in the pill, right of the 96-unit icon and left of the plus button.
  engine::Text* t = kit::AddLabel(n, "valueTxt", "0", 44, {150, 80}, {20, 0});
  t->color = kit::kCream;
  return t;
}

}  // namespace

MoneyUIController* BuildMoneyUI(Node* parent, Vec2 pos, const std::string& name) {
  Node* n = kit::Child(parent, name, {300, 96}, pos);
  engine::Text* t = CounterFace(n, "UI/counter_coin.png");
  t->node().SetName("moneyTxt");
  auto* c = n->AddComponent<MoneyUIController>();
  c->moneyTxt = t;
  return c;
}

HeartUIController* BuildHeartUI(Node* parent, Vec2 pos, const std::string& name) {
  Node* n = kit::Child(parent, name, {300, 96}, pos);
  engine::Text* t = CounterFace(n, "UI/counter_heart.png");
  t->node().SetName("heartTxt");
  auto* c = n->AddComponent<HeartUIController>();
  c->heartTxt = t;
  return c;
}

RewardEffectController* BuildRewardEffect(Node* parent, const std::string& icon, int poolSize,
                                          const std::string& name) {
  Node* root = parent->AddChild(name);
  root->StretchToParent();
  root->SetActive(false);
  auto* fx = root->AddComponent<RewardEffectController>();
  fx->tempRect = kit::Child(root, "tempRect", {10, 10}, {0, 0});
  for (int i = 0; i < poolSize; ++i) {
    Node* n = kit::Child(root, "item " + std::to_string(i), {80, 80}, {0, 0});
    kit::AddImage(n, icon);
    auto* item = n->AddComponent<RewardEffectItem>();
    item->myRect = n;
    fx->lstItem.push_back(item);
    n->SetActive(false);
  }
  return fx;
}

SwitchUIButtonController* BuildIconSwitch(Node* parent, const std::string& name, Vec2 pos, const std::string& iconOn,
                                          const std::string& iconOff) {
  engine::Button* button = kit::AddButton(parent, name, "UI/button_round_teal.png", {150, 150}, pos, iconOn);
  Node& n = button->node();
  auto* sw = n.AddComponent<SwitchUIButtonController>();
  sw->bgImg = n.GetComponent<engine::Image>();
  if (Node* icon = n.Find("icon")) {
    icon->SetName("iconImg");
    sw->iconImg = icon->GetComponent<engine::Image>();
  }
  sw->onSp = kit::Picture(n.world(), "UI/Icons/" + iconOn + ".png");
  sw->offSp = kit::Picture(n.world(), "UI/Icons/" + iconOff + ".png");
  return sw;
}

}  // namespace CoreUI

CollectionSwitchButton* BuildCollectionSwitch(engine::Node* parent, const std::string& name, engine::Vec2 pos) {
  using engine::Node;
  Node* root = CoreUI::kit::Child(parent, name, {150, 80}, pos);
  // Built inactive so the switch measures its slider and takes over the button when it wakes.
  const bool wasActive = root->activeSelf();
  root->SetActive(false);
  CoreUI::kit::AddImage(root, "UI/switch_dark.png", true);
  auto* button = root->AddComponent<engine::Button>();
  button->pressedScale = 1;

  Node* track = root->AddChild("slider");
  track->StretchToParent();
  auto* slider = track->AddComponent<engine::Slider>();
  slider->interactable = false;  // the whole switch is the tap target, not a drag track
  Node* fill = track->AddChild("fill");
  fill->StretchToParent();
  CoreUI::kit::AddImage(fill, "UI/switch_light.png");
  slider->fillRect = fill;

  Node* knob = CoreUI::kit::Child(root, "switchRect", {76, 76}, {-35, 0});
  CoreUI::kit::AddImage(knob, "UI/switch_knob_moon.png");
  auto* sw = root->AddComponent<CollectionSwitchButton>();
  sw->switchRect = knob;
  sw->slider = slider;
  sw->turnOffPos = {-35, 0};
  sw->turnOnPos = {35, 0};
  sw->onSwitch = CoreUI::kit::Picture(root->world(), "UI/switch_knob_sun.png");
  sw->offSwitch = CoreUI::kit::Picture(root->world(), "UI/switch_knob_moon.png");
  root->SetActive(wasActive);
  return sw;
}

/*
 * Builds widgets as node trees in code and returns the component or text that callers use to drive
 * each one. The toast, the guide and the reward effect are left inactive, so they stay hidden
 * until activated. AddCounterFace does the shared layout for the coin and heart counters, and
 * FitToast resizes what BuildToast made each time its message changes. The two switches only get
 * their parts and pictures here; their actions come later through SetData.
 */
#include "game/ui/general/GeneralLayouts.h"

#include <algorithm>
#include <functional>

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

engine::Text* BuildToast(Node* parent, const std::string& name) {
  Node* toast = kit::Child(parent, name, {600, 120}, {0, 300});
  // The panel first: a node draws its components in order, so the text lands on top.
  engine::Image* panel = kit::AddImage(toast, "UI/panel.png");
  panel->color = kit::kInk;  // the cream face tinted plum; the cream text reads at about 9:1
  panel->pixelsPerUnitMultiplier = 1.6f;  // rounder-than-square ends at a toast's height
  engine::Text* text = kit::AddText(toast, "", kToastFontSize, true);
  text->color = kit::kCream;
  toast->SetActive(false);
  return text;
}

// Measures the message at full size, then shrinks the font only when the text and both side
// margins are wider than maxWidth. The font size is reset first because an earlier long message
// may have left it smaller. Call it after the text is set, since the size comes from the current
// message.
void FitToast(engine::Text& toast, float maxWidth) {
  toast.fontSize = kToastFontSize;
  toast.wrap = false;
  toast.bestFit = false;
  // At font size 56 the margins are 44.8 on each side and 25.2 above and below; they keep these
  // values when the font shrinks.
  const float padX = kToastFontSize * 0.8f, padY = kToastFontSize * 0.45f;
  Node& n = toast.node();
  // No message, no panel: an empty pill would read as a broken toast.
  if (toast.text().empty()) return n.SetSizeDelta({0, 0});
  n.SetSizeDelta({maxWidth, kToastFontSize * 2});
  Vec2 text = toast.TextSize();
  if (text.x + 2 * padX > maxWidth && text.x > 0) {
    // Scales the font to the room between the margins: with maxWidth 600 and a text 800 wide, 56 *
    // 510.4 / 800 gives about 35.7. It never goes below 16.
    toast.fontSize = std::max(16.0f, kToastFontSize * (maxWidth - 2 * padX) / text.x);
    text = toast.TextSize();
  }
  n.SetSizeDelta({std::min(maxWidth, text.x + 2 * padX), std::max(text.y, toast.fontSize) + 2 * padY});
}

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
  // The tap raises the event instead of calling Cancel directly, so other listeners of cancelEvent
  // hear it too. The ref is tested when the tap comes, as the guide may be gone by then.
  darkBtn->AddListener([ref] {
    if (ref) ref->cancelEvent.Invoke();
  });
  guide->cancelEvent.AddListener([ref] {
    if (ref) ref->Cancel();
  });
  return guide;
}

// Scales the picture's two ends to the counter's height and gives the number what is left between
// them. With no picture loaded, a 300 x 96 counter has k = 1 and pad = 7.68, so the bar is 300 -
// 100 - 84 - 15.36 = 100.64 wide and its centre lies at x = 8.
CounterFace AddCounterFace(Node* counter, const std::string& picture, const std::string& valueName, float fontSize,
                           bool displayFont, std::function<void()> onPlus) {
  engine::Image* img = kit::AddImage(counter, picture);
  // The kit's counters are 96 px tall with a 100 px icon end and an 84 px plus end; a missing
  // picture keeps those proportions so the number still lands in the bar.
  float pictureH = 96, leftEnd = 100, rightEnd = 84, unitsPerPixel = 1;
  if (img->sprite) {
    pictureH = img->sprite->region.h;
    leftEnd = img->sprite->border[0];
    rightEnd = img->sprite->border[2];
    unitsPerPixel = img->PixelScale();
  }
  const Vec2 size = counter->sizeDelta();
  // Units per picture pixel; a picture height of 0 falls back to 1 rather than dividing by zero.
  const float k = pictureH > 0 ? size.y / pictureH : 1;
  // Ends drawn at k units per pixel: the slice borders follow the height.
  if (unitsPerPixel > 0 && k > 0) img->pixelsPerUnitMultiplier = unitsPerPixel / k;
  const float left = leftEnd * k, right = rightEnd * k, pad = size.y * 0.08f;
  // A counter too narrow for both ends gets a bar of width 0, never a negative one.
  const float barW = std::max(0.0f, size.x - left - right - 2 * pad);
  const float barX = -size.x * 0.5f + left + pad + barW * 0.5f;

  CounterFace face;
  face.value = kit::AddLabel(counter, valueName, "0", fontSize, {barW, size.y * 0.8f}, {barX, 0}, displayFont);
  face.value->bestFit = true;
  face.value->minFontSize = 8;

  if (!onPlus) return face;
  Node* plus = kit::Child(counter, "plusBtn", {right, size.y}, {size.x * 0.5f - right * 0.5f, 0});
  auto* hit = plus->AddComponent<engine::Image>();
  // Fully transparent so the plus in the picture shows through, yet still a target for taps.
  hit->color = engine::Color::White().WithAlpha(0);
  hit->raycastTarget = true;
  face.plus = plus->AddComponent<engine::Button>();
  face.plus->AddListener(std::move(onPlus));
  return face;
}

MoneyUIController* BuildMoneyUI(Node* parent, Vec2 pos, const std::string& name) {
  Node* n = kit::Child(parent, name, {300, 96}, pos);
  // No action is passed, so the plus on this counter has no button.
  engine::Text* t = AddCounterFace(n, "UI/counter_coin.png", "moneyTxt", 44, true).value;
  t->color = kit::kCream;
  auto* c = n->AddComponent<MoneyUIController>();
  c->moneyTxt = t;
  return c;
}

HeartUIController* BuildHeartUI(Node* parent, Vec2 pos, const std::string& name) {
  Node* n = kit::Child(parent, name, {300, 96}, pos);
  engine::Text* t = AddCounterFace(n, "UI/counter_heart.png", "heartTxt", 44, true).value;
  t->color = kit::kCream;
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
  // The whole pool is made up front and each item starts hidden; lstItem is how the effect reaches
  // them. A poolSize of 0 leaves the list empty.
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
  // Renamed to match the field it fills. If the button has no such child, iconImg stays empty and
  // the switch skips it when it changes its look.
  if (Node* icon = n.Find("icon")) {
    icon->SetName("iconImg");
    sw->iconImg = icon->GetComponent<engine::Image>();
  }
  sw->onSp = kit::Picture(n.world(), "UI/Icons/" + iconOn + ".png");
  sw->offSp = kit::Picture(n.world(), "UI/Icons/" + iconOff + ".png");
  sw->onBgSp = kit::Picture(n.world(), "UI/button_round_teal.png");
  sw->offBgSp = kit::Picture(n.world(), "UI/button_round_white.png");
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

  // Starts at turnOffPos with the moon picture, which agrees with isOn being false by default.
  Node* knob = CoreUI::kit::Child(root, "switchRect", {76, 76}, {-35, 0});
  CoreUI::kit::AddImage(knob, "UI/switch_knob_moon.png");
  auto* sw = root->AddComponent<CollectionSwitchButton>();
  sw->switchRect = knob;
  sw->slider = slider;
  sw->turnOffPos = {-35, 0};
  sw->turnOnPos = {35, 0};
  sw->onSwitch = CoreUI::kit::Picture(root->world(), "UI/switch_knob_sun.png");
  sw->offSwitch = CoreUI::kit::Picture(root->world(), "UI/switch_knob_moon.png");
  // Must come after the fields are set, because Awake reads the slider to measure it.
  root->SetActive(wasActive);
  return sw;
}

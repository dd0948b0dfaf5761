/*
 * Offers hearts in exchange for a rewarded advertisement. Show stores the offer and enables the
 * buttons; declining closes the popup, while accepting waits for the advertisement's answer before
 * it adds to the coordinator's total. The buttons' interactable flags double as the guard against
 * a second choice. The builder at the end creates the layout and connects its controls to the
 * popup's fields.
 */
#include "game/ui/screen/game/drop_gift/GiftDropPopup.h"
#include "game/ui/base/PopupFrame.h"

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameServices.h"

namespace CoreUI {

void GiftDropPopup::Awake() {
  if (NoBtn) NoBtn->AddListener([this] { OnClickNoBtn(); });
  if (adsBtn) adsBtn->AddListener([this] { OnClickAdsBtn(); });
}

// Leaves closeBtn alone, so the popup can still be closed while an answer is awaited.
void GiftDropPopup::SetButtons(bool enabled) {
  if (NoBtn) NoBtn->interactable = enabled;
  if (adsBtn) adsBtn->interactable = enabled;
}

void GiftDropPopup::Show(int value) {
  // An earlier showing may have ended with both buttons disabled, so they are enabled again here.
  SetButtons(true);
  if (valueTxt) valueTxt->SetText(std::to_string(value));
  myValue = value;
  BasePopupController::Show();
  RunAction(reloadBanner, "gift popup banner reload");
}

void GiftDropPopup::OnClickNoBtn() {
  if (NoBtn && !NoBtn->interactable) return;
  SetButtons(false);
  ClosePopup(nullptr);
}

void GiftDropPopup::OnClickAdsBtn() {
  if (adsBtn && !adsBtn->interactable) return;
  // Disabled before the request, because the answer can arrive inside the call: with no service it
  // is false at once, and the buttons come straight back on.
  SetButtons(false);
  engine::Ref<GiftDropPopup> self(this);
  GameServices::ShowRewarded(world(), [self](bool earned) {
    if (!self) return;
    if (!earned) return self->SetButtons(true);
    // An offer of 50 adds 150 to dropHeartValue.
    if (UIManager* ui = UIManager::Instance()) ui->dropHeartValue += self->myValue * AD_MULTIPLIER;
    self->ClosePopup(nullptr);
  });
}

engine::Node* BuildGiftDropPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("dropGiftPop");
  root->StretchToParent();
  root->SetActive(false);
  auto* popup = root->AddComponent<GiftDropPopup>();

  Node* content = BuildPopupFrame(root, *popup, {{860, 760}, "UI/popup_frame.png", false, false, {0, 0}});
  AddPopupTitle(content, "A gift!", 64, 350);
  Node* box = kit::Child(content, "box", {240, 200}, {0, 130});
  kit::AddImage(box, "UI/gift_box.png");
  Node* hearts = kit::Child(content, "hearts", {300, 96}, {0, -40});
  kit::AddImage(hearts, "UI/counter_heart.png");
  // The text is a placeholder; Show replaces it with the actual offer.
  popup->valueTxt = kit::AddLabel(hearts, "valueTxt", "50", 44, {170, 60}, {25, 0});
  popup->valueTxt->color = engine::Color::White();

  popup->adsBtn = kit::AddButton(content, "adsBtn", "UI/button_reward.png", {360, 130}, {180, -220}, "play_ad");
  // The label is fixed text, so it has to be changed together with AD_MULTIPLIER.
  kit::AddLabel(&popup->adsBtn->node(), "label", "x3", 48, {200, 90}, {60, 4})->color = engine::Color::White();
  if (Node* icon = popup->adsBtn->node().Find("icon")) icon->SetAnchoredPosition({-100, 4});
  popup->NoBtn = kit::AddButton(content, "NoBtn", "UI/button_secondary.png", {360, 130}, {-180, -220});
  kit::AddLabel(&popup->NoBtn->node(), "label", "No, thanks", 40, {320, 90}, {0, 4});
  popup->closeBtn = kit::AddButton(content, "closeBtn", "UI/button_close.png", {110, 110}, {380, 330});
  return root;
}

}  // namespace CoreUI

/*
 * Shows the consent form and passes the player's answer to the consent manager. Both buttons lead
 * to Answer, which disables them, hides the form and only then reports the decision. Show enables
 * them again, so the same popup can ask more than once.
 */
#include "game/ui/popup/consent/ConsentPopupController.h"
#include "game/ui/base/PopupFrame.h"

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ombrel_sdk/ConsentManager.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

void ConsentPopupController::Awake() {
  if (acceptBtn) acceptBtn->AddListener([this] { Answer(true); });
  if (declineBtn) declineBtn->AddListener([this] { Answer(false); });
}

void ConsentPopupController::Show() {
  BasePopupController::Show();
  // Answer left both buttons disabled, so without this a form shown a second time could not be
  // answered.
  if (acceptBtn) acceptBtn->interactable = true;
  if (declineBtn) declineBtn->interactable = true;
}

void ConsentPopupController::Answer(bool accepted) {
  // One answer only: the buttons go dead until the next Show.
  if (acceptBtn) acceptBtn->interactable = false;
  if (declineBtn) declineBtn->interactable = false;
  // The node is switched off directly instead of through ClosePopup, so the form is already hidden
  // when the manager hears the decision and can carry on from there.
  node().SetActive(false);
  using OmbrelSDK::ConsentDecision;
  // Without a manager the form still closes, but the answer is reported to nobody.
  if (auto* cm = OmbrelSDK::ConsentManager::Instance)
    cm->OnFormDismissed(accepted ? ConsentDecision::Accepted : ConsentDecision::Declined);
}

engine::Node* BuildConsentPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("consentPop");
  root->StretchToParent();
  // The root starts inactive because Awake needs both buttons, which are assigned further down.
  root->SetActive(false);
  auto* popup = root->AddComponent<ConsentPopupController>();

  Node* content = BuildPopupFrame(root, *popup, {{940, 1000}, "UI/popup_frame.png", false, false, {0, 0}});

  AddPopupTitle(content, "Your privacy", 68, 470, {680, 180}, {600, 130});

  kit::AddLabel(content, "bodyTxt",
                "We and our advertising partners use your device's identifiers to show ads and "
                "measure them. Allow personalised ads?",
                46, {780, 460}, {0, 110})
      ->color = kit::kInk;

  popup->acceptBtn = kit::AddButton(content, "acceptBtn", "UI/button_primary.png", {640, 150}, {0, -220});
  kit::AddLabel(&popup->acceptBtn->node(), "label", "Allow", 60, {560, 120}, {0, 0})->color = kit::kCream;
  popup->declineBtn = kit::AddButton(content, "declineBtn", "UI/button_secondary.png", {640, 150}, {0, -400});
  kit::AddLabel(&popup->declineBtn->node(), "label", "Do not allow", 56, {560, 120}, {0, 0})->color = kit::kInk;
  return root;
}

}  // namespace CoreUI

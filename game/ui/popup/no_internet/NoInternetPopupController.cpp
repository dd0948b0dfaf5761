/*
 * Builds the offline notice and connects its one button to the system's network settings; tapping
 * it does not close the popup.
 */
#include "game/ui/popup/no_internet/NoInternetPopupController.h"
#include "game/ui/base/PopupFrame.h"

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/system/SystemCheck.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

void NoInternetPopupController::Awake() {
  if (connectBtn) connectBtn->AddListener([] {
      // The instance is looked up at the moment of the tap, so it need not exist when Awake runs;
      // without one the tap does nothing.
      if (auto* sc = DataCore::SystemCheck::instance) sc->GoToWifiSetting();
    });
}

void NoInternetPopupController::Show() {
  BasePopupController::Show();
  // The button is made usable again at each opening, whatever state it was left in.
  if (connectBtn) connectBtn->interactable = true;
}

engine::Node* BuildNoInternetPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("noInternetPop");
  root->StretchToParent();
  root->SetActive(false);
  auto* popup = root->AddComponent<NoInternetPopupController>();

  Node* content = BuildPopupFrame(root, *popup, {{900, 760}, "UI/popup_frame.png", false, false, {0, 0}});

  AddPopupTitle(content, "No Internet", 72, 350);
  kit::AddLabel(content, "bodyTxt", "Please check your connection and try again.", 52, {740, 300}, {0, 60})->color =
      kit::kInk;

  // Awake attaches the listener only if this reference is set, so the button must be assigned
  // before Awake runs.
  popup->connectBtn = kit::AddButton(content, "connectBtn", "UI/button_primary.png", {600, 150}, {0, -230});
  kit::AddLabel(&popup->connectBtn->node(), "label", "Connect", 60, {520, 120}, {0, 0})->color = kit::kCream;
  return root;
}

}  // namespace CoreUI

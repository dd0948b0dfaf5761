#pragma once
// The settings popup: the sound and music switches, kept in the player record. Turning sound
// on plays "Tap" as a sample; turning music on starts the loop that fits the screen, turning
// it off silences everything playing, effects included.
#include <functional>

#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "game/ui/base/BasePopupController.h"
#include "game/ui/general/SwitchUIButtonController.h"

namespace CoreUI {

class SettingsPopupController : public BasePopupController {
 public:
  engine::Ref<SwitchUIButtonController> soundSwitch;
  engine::Ref<SwitchUIButtonController> musicSwitch;
  // The collapsible banner's reload, wired by the scene; failures are ignored.
  Action reloadBanner;

  void Show() override;
};

// The layout under `parent` (registered as "settingsPop"); returns the popup's root, inactive.
engine::Node* BuildSettingsPopup(engine::Node* parent);

}  // namespace CoreUI

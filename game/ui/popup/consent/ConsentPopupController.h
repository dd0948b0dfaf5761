#pragma once
// The consent form: what the game and its advertising partners keep, and two answers. It has
// no close button and its backdrop does not close it; only an answer dismisses it.
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "game/ui/base/BasePopupController.h"

namespace CoreUI {

class ConsentPopupController : public BasePopupController {
 public:
  // Asked while game time is stopped: it opens on real time.
  ConsentPopupController() { realtime = true; }
  engine::Ref<engine::Button> acceptBtn;
  engine::Ref<engine::Button> declineBtn;

  void Show() override;
  void Answer(bool accepted);

 protected:
  void Awake() override;
};

// The layout under `parent` (registered as "consentPop"); returns the popup's root, inactive.
engine::Node* BuildConsentPopup(engine::Node* parent);

}  // namespace CoreUI

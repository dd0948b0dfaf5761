#pragma once
// Shown by SystemCheck while the device is offline, over everything, and hidden by it when the
// network is back; it has no close button: the only way out is a connection.
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "game/ui/base/BasePopupController.h"

namespace CoreUI {

class NoInternetPopupController : public BasePopupController {
 public:
  // Shown while game time is stopped: it opens on real time.
  NoInternetPopupController() { realtime = true; }
  engine::Ref<engine::Button> connectBtn;

  void Show() override;

 protected:
  void Awake() override;
};

// The layout under `parent` (registered as "noInternetPop"); returns the popup's root, inactive.
engine::Node* BuildNoInternetPopup(engine::Node* parent);

}  // namespace CoreUI

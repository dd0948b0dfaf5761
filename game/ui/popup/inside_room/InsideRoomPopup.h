#pragma once
// Offers a room's next piece: the room's title, its progress, the piece's name and icon, and
// unlock, which opens the variant choice when the player has a key (the key is paid only on
// confirm). A finished room shows its progress alone.
#include "engine/scene/Node.h"
#include "game/ui/base/BasePopupController.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace CoreUI {

class InsideRoomPopup : public BasePopupController {
 public:
  int id = 0;
  engine::Ref<engine::Image> label, icon;
  engine::Ref<engine::Slider> progress;
  engine::Ref<engine::Text> progressTxt, nameTxt;
  engine::Ref<engine::Node> unlockGO;
  engine::Ref<engine::Button> unlockBtn;
  engine::Ref<engine::Node> immersiveAd;

  void Show(int _id);
  void OnClickUnlockBtn();
  void CheckShowNativeAd();

 protected:
  void Awake() override;
};

// The layout under `parent` (registered as "insideRoomPop"); returns the popup's root, inactive.
engine::Node* BuildInsideRoomPopup(engine::Node* parent);

}  // namespace CoreUI

#pragma once
// Asks before a saved look is deleted from the archive. Yes deletes its files, records the id
// as deleted, reloads the archives list and, when the look was the player's chosen outfit,
// forgets that outfit; no just closes.
#include <functional>

#include "engine/scene/Node.h"
#include "game/ui/base/BasePopupController.h"

namespace engine {
class Button;
}

namespace CoreUI {

class ConfirmPopup : public BasePopupController {
 public:
  engine::Ref<engine::Button> yesBtn, noBtn;
  int deleteId = -1;
  // Wired by the scene once the archive files and the archives screen exist; unset they are
  // skipped (the record still forgets the look).
  std::function<void(int id)> deleteArchiveFile;
  Action reloadArchives;
  Action reloadBanner;

  void Show(int id);
  void OnClickYesBtn();
  void OnClickNoBtn();

 protected:
  void Awake() override;
};

// The layout under `parent` (registered as "confirmPop"); returns the popup's root, inactive.
engine::Node* BuildConfirmPopup(engine::Node* parent);

}  // namespace CoreUI

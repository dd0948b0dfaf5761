#pragma once
// The gift popup: a landed or tapped gift offers hearts for watching a rewarded advertisement.
// Watching adds three times the offer to the coordinator's dropHeartValue (paid out with the
// look's result); declining wins nothing. The close button stays usable while an advertisement
// is asked for, since one closed before its reward never answers.
#include "engine/scene/Node.h"
#include "game/ui/base/BasePopupController.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace CoreUI {

class GiftDropPopup : public BasePopupController {
 public:
  static constexpr int AD_MULTIPLIER = 3;
  engine::Ref<engine::Text> valueTxt;
  engine::Ref<engine::Button> NoBtn, adsBtn;
  int myValue = 0;
  Action reloadBanner;

  void Show(int value);
  bool IsShowing() const { return node().activeSelf(); }
  void OnClickNoBtn();
  void OnClickAdsBtn();

 protected:
  void Awake() override;

 private:
  void SetButtons(bool enabled);
};

// The layout under `parent` (registered as "dropGiftPop"); returns the popup's root, inactive.
engine::Node* BuildGiftDropPopup(engine::Node* parent);

}  // namespace CoreUI

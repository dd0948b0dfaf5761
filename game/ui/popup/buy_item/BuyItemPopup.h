#pragma once
// Sells a locked wardrobe item for money, or for a rewarded advertisement instead. The money
// button is disabled (and its coin and price dimmed) while the player cannot afford it; the
// close button and the backdrop close without buying.
//
// Paying with money stores the debit and the item's own write (`grant`) in one transaction;
// when that write fails nothing is granted, the popup stays open and its line says so.
#include "engine/scene/Node.h"
#include "game/ui/base/BasePopupController.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace CoreUI {

class BuyItemPopup : public BasePopupController {
 public:
  static constexpr float MONEY_SECONDS = 1.25f;
  engine::Ref<engine::Text> questionTxt, usercoinTxt;
  engine::Ref<engine::Image> coinImg;
  engine::Ref<engine::Button> adsBtn, coinBtn;
  using Grant = std::function<bool()>;
  Action act;
  Grant grant;
  int cost = 0;
  // The collapsible banner's reload, wired by the scene; failures are ignored.
  Action reloadBanner;

  void Show(int cost, Action act, Grant grant = nullptr);
  void ActiveCoinBtn();
  void InactiveCoinBtn();
  void BuyCompleted();
  void OnClickCoinBtn();
  void OnClickAdsBtn();

 protected:
  void Awake() override;
};

// The layout under `parent` (registered as "buyItemPop"); returns the popup's root, inactive.
engine::Node* BuildBuyItemPopup(engine::Node* parent);

}  // namespace CoreUI

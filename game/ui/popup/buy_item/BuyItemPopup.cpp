/*
 * Sells one item at a time, for money or for a rewarded advertisement, and builds the popup that
 * offers it. Show stores the price, the completion action and the grant write, then sets the money
 * button from the balance. Both ways of paying end in BuyCompleted, which empties `act`; an empty
 * `act` means the offer is spent, and both click handlers then do nothing. Only the money route
 * runs `grant`, together with the debit.
 */
#include "game/ui/popup/buy_item/BuyItemPopup.h"
#include "game/ui/base/PopupFrame.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/GameServices.h"

namespace CoreUI {

namespace {
const engine::Color kDimmed{97 / 255.0f, 87 / 255.0f, 87 / 255.0f, 155 / 255.0f};
}

void BuyItemPopup::Awake() {
  if (coinBtn) coinBtn->AddListener([this] { OnClickCoinBtn(); });
  if (adsBtn) adsBtn->AddListener([this] { OnClickAdsBtn(); });
}

void BuyItemPopup::Show(int itemCost, Action completedAct, Grant grantWrite) {
  cost = itemCost;
  act = std::move(completedAct);
  grant = std::move(grantWrite);
  if (questionTxt) questionTxt->SetText("This item cost " + std::to_string(cost));
  if (usercoinTxt) usercoinTxt->SetText(std::to_string(cost));
  auto* db = DataCore::DataBaseManager::Instance();
  // A balance equal to the price is enough: 500 coins buy an item costing 500. Without a database
  // the item counts as unaffordable.
  if (!db || db->GetMoney() < cost) InactiveCoinBtn();
  else ActiveCoinBtn();
  BasePopupController::Show();
  RunAction(reloadBanner, "purchase popup banner reload");
}

void BuyItemPopup::ActiveCoinBtn() {
  if (coinBtn) coinBtn->interactable = true;
  if (coinImg) coinImg->color = engine::Color::White();
  if (usercoinTxt) usercoinTxt->color = engine::Color::White();
}

void BuyItemPopup::InactiveCoinBtn() {
  if (coinBtn) coinBtn->interactable = false;
  if (coinImg) coinImg->color = kDimmed;
  if (usercoinTxt) usercoinTxt->color = kDimmed;
}

void BuyItemPopup::BuyCompleted() {
  // The action leaves the member before it runs, so whatever it triggers finds no sale pending
  // here.
  Action done = std::move(act);
  act = nullptr;  // a second tap during the close never buys twice
  RunAction(done, "purchase completion");
  ClosePopup(nullptr);
}

void BuyItemPopup::OnClickCoinBtn() {
  if (isScaling || !act) return;
  auto* db = DataCore::DataBaseManager::Instance();
  if (!db) return;
  // Read again at the tap, because the balance may have changed since Show set the button.
  const int m = db->GetMoney();
  if (m < cost) return;  // the button is disabled then; never sell on credit
  // The debit comes first and `&&` skips the grant when it fails; a missing grant counts as
  // success. With 700 coins and a price of 500, 200 is stored.
  const bool stored = db->InOneWrite([&] { return db->SetMoney(m - cost) && (!grant || grant()); });
  if (!stored) {
    // The popup's own line says it, where a toast would cover the title.
    engine::log::Warn("a write failed, so nothing was granted; telling the player");
    // `act` and `grant` are still set at this point, so the player can simply tap again.
    if (questionTxt) questionTxt->SetText("Save failed, try again");
    return;
  }
  if (GameScreen* screen = GameScreen::Live()) screen->ChangingMoney(MONEY_SECONDS, m, m - cost);
  BuyCompleted();
}

void BuyItemPopup::OnClickAdsBtn() {
  if (isScaling || !act) return;
  // The result arrives later, so the callback checks that the popup still exists and that `act`
  // was not used up by a coin purchase meanwhile.
  engine::Ref<BuyItemPopup> self(this);
  GameServices::ShowRewarded(world(), [self](bool earned) {
    if (earned && self && self->act) self->BuyCompleted();
  });
}

// ---- layout -------------------------------------------------------------------------------

engine::Node* BuildBuyItemPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("buyItemPop");
  root->StretchToParent();
  // Awake attaches listeners only to buttons already assigned, so it must not run before the
  // fields below are filled.
  root->SetActive(false);
  auto* popup = root->AddComponent<BuyItemPopup>();

  Node* content = BuildPopupFrame(root, *popup, {{900, 700}, "UI/popup_frame.png", false, true, {0, 0}});
  AddPopupTitle(content, "Unlock", 64, 320);
  popup->questionTxt = kit::AddLabel(content, "questionTxt", "This item cost 0", 48, {760, 120}, {0, 90}, false);

  popup->coinBtn = kit::AddButton(content, "coinBtn", "UI/button_reward.png", {360, 130}, {-200, -150});
  Node* coin = kit::Child(&popup->coinBtn->node(), "coinImg", {80, 80}, {-110, 4});
  popup->coinImg = kit::AddImage(coin, "UI/Icons/coin.png");
  popup->usercoinTxt = kit::AddLabel(&popup->coinBtn->node(), "usercoinTxt", "0", 48, {200, 90}, {40, 4});
  popup->usercoinTxt->color = engine::Color::White();

  popup->adsBtn = kit::AddButton(content, "adsBtn", "UI/button_confirm.png", {360, 130}, {200, -150}, "play_ad");
  kit::AddLabel(&popup->adsBtn->node(), "label", "FREE", 44, {200, 90}, {60, 4})->color = engine::Color::White();
  if (Node* icon = popup->adsBtn->node().Find("icon")) icon->SetAnchoredPosition({-100, 4});

  popup->closeBtn = kit::AddButton(content, "closeBtn", "UI/button_close.png", {110, 110}, {400, 300});
  return root;
}

}  // namespace CoreUI

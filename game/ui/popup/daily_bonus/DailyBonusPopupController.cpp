/*
 * Runs the daily bonus: a row of day cards, one chosen day, and a button that books that day's
 * item, for free or after a rewarded advertisement. Show takes the open day from the database,
 * fills the cards and picks the chosen day; a card tap moves `choosedDay` through OnClickItem.
 * CheckReceiveBtn then sets the button and its advertisement badge, and the click handler reads
 * that badge to decide whether an advertisement comes first. Both routes end in ReceiveComplete,
 * which stores the day and the item before the card changes.
 */
#include "game/ui/popup/daily_bonus/DailyBonusPopupController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/system/CONFIG.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/base/PopupFrame.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameServices.h"

namespace CoreUI {

namespace {
DataCore::DataBaseManager* DailyBonusDb() { return DataCore::DataBaseManager::Instance(); }
void SetActive(const engine::Ref<engine::Node>& n, bool on) {
  if (n) n->SetActive(on);
}
}  // namespace

// ---- a card -------------------------------------------------------------------------------

void DailyBonusItem::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyButton(); });
}

std::string DailyBonusItem::GetTitle(int day) {
  switch (day) {
    case 1: return "1st day";
    case 2: return "2nd day";
    case 3: return "3rd day";
    default: return std::to_string(day) + "th day";
  }
}

void DailyBonusItem::SetData(int day, const std::string& itemName, int openDay) {
  myName = itemName;
  myDay = day;
  if (UIManager* ui = UIManager::Instance(); ui && icon) ui->LoadImagePackaged(icon.Get(), "Thumbnails/" + itemName + ".png", {});
  // Once the open day has passed the last card, card 7 keeps the selection: with open day 9, `day
  // == openDay` matches no card and the second test picks the seventh.
  if (day == openDay || (openDay > 6 && day == 7)) ShowSelection();
  else HideSelection();
  auto* db = DailyBonusDb();
  // The order of the tests matters: a day still to come is locked whatever the database says, and
  // an open day without a received record can be taken.
  if (openDay < day) SetLockedUI();
  else if (db && db->GetDailyBonusReceived(day)) SetReceivedUI();
  else SetCanReceiveUI();
  if (title) title->SetText(GetTitle(day));
  node().SetActive(true);
}

void DailyBonusItem::SetReceivedUI() {
  type = DailyBonusType::Received;
  SetActive(checkGO, true);
  if (icon) icon->color = engine::Color::White();
}
void DailyBonusItem::SetCanReceiveUI() {
  type = DailyBonusType::CanReceive;
  SetActive(checkGO, false);
  if (icon) icon->color = engine::Color::White();
}
void DailyBonusItem::SetLockedUI() {
  type = DailyBonusType::Locked;
  SetActive(checkGO, false);
  // A day still to come shows its item greyed.
  if (icon) icon->color = engine::Color{0.7f, 0.66f, 0.74f, 0.75f};
}
void DailyBonusItem::ShowSelection() { SetActive(selectionGO, true); }
void DailyBonusItem::HideSelection() { SetActive(selectionGO, false); }

void DailyBonusItem::OnClickMyButton() {
  // The card marks itself first; the popup then clears the previous card. A tap on the card
  // already chosen returns early there, so its mark stays.
  ShowSelection();
  if (popup) popup->OnClickItem(myDay);
}

// ---- the popup ----------------------------------------------------------------------------

void DailyBonusPopupController::Awake() {
  if (receiveBtn) receiveBtn->AddListener([this] { OnClickReceiveButton(); });
  for (auto& item : items)
    if (item) item->popup = this;
}

int DailyBonusPopupController::OpenDay() const {
  auto* db = DailyBonusDb();
  // Without a database only day 1 counts as open.
  return db ? db->GetOpenDay() : 1;
}

DailyBonusItem* DailyBonusPopupController::ItemFor(int day) const {
  for (auto& item : items)
    if (item && item->myDay == day) return item.Get();
  return nullptr;
}

void DailyBonusPopupController::Show() {
  CheckShowNativeAd();
  const int o = OpenDay();
  // The open day can run past the last card, so it is capped to keep `choosedDay` on a day that
  // has one.
  choosedDay = std::min(o, DataCore::CONFIG::MAX_DAILYBONUS_DAY);
  // A fresh Show drops any wait left from an earlier request, so an advertisement that never
  // reported back cannot block the button.
  waitingForAd_ = false;
  if (receiveBtn) receiveBtn->interactable = true;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    items[i]->popup = this;
    // Cards are matched to days by position: `items[0]` is day 1 and takes `itemNames[0]`. A card
    // beyond the end of the names gets an empty name.
    items[i]->SetData(static_cast<int>(i) + 1, i < itemNames.size() ? itemNames[i] : std::string(), o);
  }
  // Needs `choosedDay`, so it comes after the day has been picked above.
  CheckReceiveBtn();
  BasePopupController::Show();
  RunAction([this] { if (reloadBanner) reloadBanner(); }, "banner reload");
}

void DailyBonusPopupController::CheckReceiveBtn() {
  auto* db = DailyBonusDb();
  const bool received = db && db->GetDailyBonusReceived(choosedDay);
  if (!received) {
    // Day 1 is free and every other day costs an advertisement. The badge is more than decoration,
    // since OnClickReceiveButton reads its active state.
    SetActive(adsGO, choosedDay != 1);
    if (receiveBtn) receiveBtn->node().SetActive(true);
  } else if (receiveBtn) {
    receiveBtn->node().SetActive(false);
  }
}

void DailyBonusPopupController::OnClickItem(int itemDay) {
  if (itemDay == choosedDay) return;
  if (DailyBonusItem* old = ItemFor(choosedDay)) old->HideSelection();
  choosedDay = itemDay;
  // A locked day can be looked at but not taken, so the button goes away until an open day is
  // chosen.
  if (OpenDay() < itemDay) {
    if (receiveBtn) receiveBtn->node().SetActive(false);
  } else {
    CheckReceiveBtn();
  }
}

void DailyBonusPopupController::OnClickReceiveButton() {
  if (isScaling || waitingForAd_) return;
  if (!adsGO || !adsGO->activeSelf()) {
    ReceiveComplete();
    return;
  }
  // The day asked for is the one booked, even if the player picks another card meanwhile.
  const int day = choosedDay;
  // Blocks further taps until the callback clears it, so one wait cannot start two advertisements.
  waitingForAd_ = true;
  engine::Ref<DailyBonusPopupController> self(this);
  GameServices::ShowRewarded(world(), [self, day](bool earned) {
    if (!self) return;
    self->waitingForAd_ = false;
    if (!earned) {
      engine::log::Info("daily bonus: the advertisement did not complete; day {} stays open", day);
      return;
    }
    // ReceiveComplete books whatever `choosedDay` holds, so the captured day is put back first:
    // asked on day 3 with day 5 tapped meanwhile, day 3 is booked.
    self->choosedDay = day;
    self->ReceiveComplete();
  });
}

void DailyBonusPopupController::ReceiveComplete() {
  auto* db = DailyBonusDb();
  // The card supplies the name of the item to unlock, so a day without a card cannot be booked.
  DailyBonusItem* item = ItemFor(choosedDay);
  if (!db || !item) return;
  if (db->GetDailyBonusReceived(choosedDay)) return;  // never twice
  // The day and its item in one write: a refused write books neither, and the player is told.
  const std::string name = item->myName;
  const int day = choosedDay;
  // If the day cannot be recorded, `&&` skips the unlock, and a false result from either makes the
  // whole write fail. `name` is captured by reference, so the lambda must run before this call
  // returns.
  if (!db->InOneWrite([db, day, &name] { return db->SetDailyBonusReceived(day) && db->SetUnlockedItemUI(name); })) {
    UIManager::TellSaveFailed();
    return;
  }
  // Reached only after the write succeeded, so the check mark never appears for a day that was not
  // stored.
  if (receiveBtn) receiveBtn->node().SetActive(false);
  item->SetReceivedUI();
  engine::log::Info("daily bonus: day {} taken ({})", day, name);
}

void DailyBonusPopupController::CheckShowNativeAd() {
  // Both remote switches must be on; either one being off hides the advertisement area.
  const bool on = UIHooks::RemoteBool(world(), "show_native_admob") && UIHooks::RemoteBool(world(), "show_immersive_ads");
  if (!on) HideNativeAds();
  else SetActive(immersiveAd, true);
}

void DailyBonusPopupController::HideNativeAds() { SetActive(immersiveAd, false); }

// ---- layout -------------------------------------------------------------------------------

engine::Node* BuildDailyBonusPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("dailyPop");
  root->StretchToParent();
  root->SetActive(false);
  auto* popup = root->AddComponent<DailyBonusPopupController>();
  Node* content = BuildPopupFrame(root, *popup, {{980, 1240}, "UI/popup_frame.png", true, true, {0, 40}});
  AddPopupTitle(content, "Daily Bonus", 64, 590);
  kit::AddLabel(content, "subtitle", "A new item every day", 40, {800, 70}, {0, 455}, false);
  // Days 1 to 6 in two rows of three, the seventh wide below them.
  const float cw = 270, ch = 300;
  for (int d = 1; d <= DataCore::CONFIG::MAX_DAILYBONUS_DAY; ++d) {
    engine::Vec2 pos, size{cw, ch};
    // Column and row come from the day: day 1 gives column -1 and x = -294, day 5 gives column 0
    // in the lower row at (0, -70), day 6 gives x = 294.
    if (d <= 6) pos = {(static_cast<float>((d - 1) % 3) - 1) * (cw + 24), d <= 3 ? 250.0f : -70.0f};
    else {
      pos = {0, -380};
      // Two card widths and one gap, 2 * 270 + 24 = 564, by 280 high.
      size = {cw * 2 + 24, ch - 20};
    }
    Node* c = kit::Child(content, "Day " + std::to_string(d), size, pos);
    auto* item = c->AddComponent<DailyBonusItem>();
    kit::AddImage(c, d == 7 ? "UI/panel_lilac.png" : "UI/cell.png", true);
    // The card's tap area is a child of its own, named for its field ("Day N/myBtn").
    Node* tap = kit::Child(c, "myBtn", {0, 0}, {0, 0});
    tap->StretchToParent();
    auto* tapImg = tap->AddComponent<engine::Image>();
    // Fully transparent but still a raycast target, so the whole card takes taps without its
    // picture being covered.
    tapImg->color = engine::Color::White().WithAlpha(0);
    tapImg->raycastTarget = true;
    item->myBtn = tap->AddComponent<engine::Button>();
    Node* sel = kit::Child(c, "selectionGO", {0, 0}, {0, 0});
    sel->StretchToParent();
    kit::AddImage(sel, "UI/cell_worn.png");
    sel->SetActive(false);
    item->selectionGO = sel;
    // Placed from the card's own height, 44 below its top edge: y = 106 on the small cards and 96
    // on the seventh.
    item->title = kit::AddLabel(c, "title", DailyBonusItem::GetTitle(d), 40, {size.x - 20, 60}, {0, size.y / 2 - 44});
    Node* ic = kit::Child(c, "icon", {170, 170}, {0, -20});
    auto* img = ic->AddComponent<engine::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    item->icon = img;
    Node* check = kit::Child(c, "checkGO", {90, 90}, {size.x / 2 - 50, -size.y / 2 + 50});
    kit::AddImage(check, "UI/badge_worn.png");
    check->SetActive(false);
    item->checkGO = check;
    item->popup = popup;
    // Pushed in day order, which Show relies on when it numbers the cards by index.
    popup->items.push_back(item);
  }
  popup->receiveBtn = kit::AddButton(content, "receiveBtn", "UI/button_primary.png", {420, 130}, {0, -590});
  kit::AddLabel(&popup->receiveBtn->node(), "label", "Receive", 50, {300, 100}, {20, 4});
  Node* ads = kit::Child(&popup->receiveBtn->node(), "adsGO", {70, 70}, {-150, 4});
  kit::AddImage(ads, "UI/Icons/play_ad.png");
  popup->adsGO = ads;
  Node* native = kit::Child(root, "immersiveAd", {0, 0}, {0, 0});
  native->SetActive(false);
  popup->immersiveAd = native;
  return root;
}

}  // namespace CoreUI

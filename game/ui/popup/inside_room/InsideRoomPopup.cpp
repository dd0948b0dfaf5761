/*
 * Presents the next piece of one room and leads to its variant choice. Show reads how many pieces
 * the room has, updates the progress bar, and either fills the offer or hides it when the room is
 * complete. The unlock button checks for a key, hands the piece number to the room screen and
 * closes the popup. `id` links the two steps, so Show must have accepted a room before unlock is
 * used.
 */
#include "game/ui/popup/inside_room/InsideRoomPopup.h"

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/base/PopupFrame.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/furniture/RoomProgress.h"
#include "game/ui/screen/inside_room/InsideRoom.h"
#include "game/ui/screen/inside_room/InsideRoomScreen.h"
#include "game/ui/screen/inside_room/RoomRules.h"

namespace CoreUI {

namespace {
DataCore::DataBaseManager* InsideRoomPopupDb() { return DataCore::DataBaseManager::Instance(); }
}  // namespace

void InsideRoomPopup::Awake() {
  if (unlockBtn) unlockBtn->AddListener([this] { OnClickUnlockBtn(); });
}

void InsideRoomPopup::CheckShowNativeAd() {
  if (!immersiveAd) return;
  // The slot is switched off first, so it stays hidden unless both flags are set at this opening.
  immersiveAd->SetActive(false);
  if (OmbrelSDK::OB_Data::GetBoolData("show_native_admob") && OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads"))
    immersiveAd->SetActive(true);
}

void InsideRoomPopup::Show(int _id) {
  CheckShowNativeAd();
  auto* db = InsideRoomPopupDb();
  UIManager* ui = UIManager::Instance();
  // Rooms count from 1, and `id - 1` indexes `furnitureItems` below. An id outside that range
  // returns before `id` is changed or the popup is opened.
  if (!db || _id < 1 || _id > static_cast<int>(db->furnitureItems.size())) return;
  id = _id;
  if (label && ui) ui->LoadImagePackaged(label.Get(), RoomRules::LabelPath(id), {});
  const int p = db->GetAmountItemsFurnitureRoom(id);
  const int n = db->furnitureItems[id - 1];
  SetRoomProgress(progress.Get(), progressTxt.Get(), p, n);
  // `p` is the number of pieces already there and `n` the room's total. With p = 2 and n = 5 the
  // third piece is offered: its name is asked for with 2, counting from 0, and its icon with 3,
  // counting from 1.
  if (p < n) {
    if (nameTxt) nameTxt->SetText(ui && ui->insideRoom ? ui->insideRoom->GetItemName(p) : std::string());
    if (icon && ui) ui->LoadImagePackaged(icon.Get(), RoomRules::IconPath(id, p + 1), {});
    // An earlier opening for a finished room may have hidden the offer, so it is turned on again
    // here.
    if (unlockGO) unlockGO->SetActive(true);
  } else if (unlockGO) {
    unlockGO->SetActive(false);
  }
  BasePopupController::Show();
  if (ui) ui->ReloadBanner();
}

void InsideRoomPopup::OnClickUnlockBtn() {
  if (isScaling) return;
  auto* db = InsideRoomPopupDb();
  UIManager* ui = UIManager::Instance();
  if (!db || !ui) return;
  // The key is only checked here, not spent. Without one the notice appears and the popup stays
  // open.
  if (db->GetFurnitureKeys() <= 0) {
    ui->ShowNotification(InsideRoomScreen::NOT_ENOUGH_KEY, InsideRoomScreen::NOTICE_SECONDS);
    return;
  }
  if (ui->insideRoomScr) {
    // The count is read again instead of being kept from Show, and the next piece is one above it.
    // Both choice fields are set before ShowChooseItems is called.
    ui->insideRoomScr->chooseItemId = db->GetAmountItemsFurnitureRoom(id) + 1;
    ui->insideRoomScr->chooseId = 1;
    ui->insideRoomScr->ShowChooseItems();
  }
  ClosePopup(nullptr);
}

engine::Node* BuildInsideRoomPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("insideRoomPop");
  root->StretchToParent();
  root->SetActive(false);
  auto* popup = root->AddComponent<InsideRoomPopup>();
  Node* content = BuildPopupFrame(root, *popup, {{860, 900}, "UI/popup_frame.png", true, true, {0, 40}});
  Node* lbl = kit::Child(content, "label", {560, 120}, {0, 400});
  popup->label = kit::AddImage(lbl, "UI/popup_title.png");
  popup->label->preserveAspect = true;
  RoomProgressBar bar = BuildRoomProgress(content, {560, 60}, {0, 270});
  popup->progress = bar.progress;
  popup->progressTxt = bar.progressTxt;

  // All parts of the offer hang under this node, so Show can hide them with one switch while the
  // room label and progress bar stay.
  Node* offer = content->AddChild("unlockGO");
  offer->SetSizeDelta({860, 640});
  offer->SetAnchoredPosition({0, -120});
  popup->unlockGO = offer;
  kit::AddLabel(offer, "nextTxt", "Next piece", 40, {600, 60}, {0, 250}, false);
  Node* iconBox = kit::Child(offer, "iconBox", {260, 260}, {0, 90});
  kit::AddImage(iconBox, "UI/cell.png");
  popup->icon = kit::AddImage(kit::Child(iconBox, "icon", {240, 240}, {0, 0}), "UI/cell.png");
  popup->icon->preserveAspect = true;
  popup->nameTxt = kit::AddLabel(offer, "nameTxt", "", 52, {700, 80}, {0, -90});
  popup->unlockBtn = kit::AddButton(offer, "unlockBtn", "UI/button_primary.png", {400, 140}, {0, -230});
  kit::AddImage(kit::Child(&popup->unlockBtn->node(), "key", {70, 70}, {-120, 4}), "UI/Icons/key.png");
  kit::AddLabel(&popup->unlockBtn->node(), "label", "1  UNLOCK", 48, {300, 90}, {30, 4})->color = engine::Color::White();

  Node* ad = kit::Child(root, "immersiveAd", {600, 160}, {0, -620});
  ad->SetActive(false);
  NativeAds::BuildImmersiveAdView(ad, "inside_room_popup");
  popup->immersiveAd = ad;
  return root;
}

}  // namespace CoreUI

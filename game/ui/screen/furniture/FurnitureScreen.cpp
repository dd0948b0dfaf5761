/*
 * Builds and runs the room list: recycled cards in a scrolling panel, a sliding header, and the
 * zoom that leads into a room. Show slides the panels in and activates the screen; the scroller's
 * OnEnable reloads its entries, with CreateCellView making blank cards and BindCell filling them
 * from the stored progress. A tapped card stores its room as the current one and hands itself to
 * ShowInsideEffect, which ends in SpawnInsideRoomScreen. From that tap until the next Show,
 * entering_ blocks a second zoom and the back button.
 */
#include "game/ui/screen/furniture/FurnitureScreen.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/BackKeyButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/general/AutoMovingAnchorPosEffect.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/furniture/FurnitureRules.h"
#include "game/ui/screen/furniture/RoomProgress.h"
#include "game/ui/screen/inside_room/RoomRules.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

DataCore::DataBaseManager* FurnitureDb() { return DataCore::DataBaseManager::Instance(); }

// Without a database the list still has three rooms, and the fallbacks in SetData then make room 1
// current and rooms 2 and 3 locked.
int RoomCount() {
  auto* db = FurnitureDb();
  return db ? static_cast<int>(db->furnitureItems.size()) : 3;
}

// 740 high in a cell of CELL_SIZE, 772, which leaves 32 units between neighbouring cards.
constexpr Vec2 kCard{1020, 740};
constexpr Vec2 kPicture{1020, FurnitureScreen::PICTURE_HEIGHT};

}  // namespace

// ---- a room card ----------------------------------------------------------------------------

void FurnitureRoomItem::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyBtn(); });
}

// Cards are recycled, so the optional parts are hidden and id is cleared before the new entry is
// looked at. An id of 0 or below, or one past the last room that is not the advertisement's,
// leaves the card blank, and the cleared id makes OnClickMyBtn ignore it.
void FurnitureRoomItem::SetData(int _id) {
  if (myLayout) myLayout->SetActive(false);
  if (immersiveAd) immersiveAd->SetActive(false);
  if (guideHand) guideHand->SetActive(false);
  id = 0;
  if (_id <= 0) return;
  auto* db = FurnitureDb();
  const int rooms = RoomCount();
  if (_id > rooms) {
    if (_id != FurnitureRules::AD_CARD_ID) return;
    // The advertisement card keeps id 0, so it is not taken for a room.
    if (immersiveAd) immersiveAd->SetActive(true);
    node().SetActive(true);
    return;
  }
  if (myLayout) myLayout->SetActive(true);
  id = _id;
  if (myBtn) myBtn->node().SetName("Room " + std::to_string(id));
  if (UIManager* ui = UIManager::Instance()) {
    if (label) ui->LoadImagePackaged(label.Get(), RoomRules::LabelPath(id), {});
    if (img) ui->LoadImagePackaged(img.Get(), RoomRules::PreviewPath(id), {});
  }
  const int p = db ? db->GetAmountItemsFurnitureRoom(id) : 0;
  // id lies in 1..RoomCount() here, and RoomCount() is the size of this array when db exists, so
  // id - 1 is a valid index.
  const int n = db ? db->furnitureItems[id - 1] : RoomRules::PIECES;
  SetRoomProgress(progress.Get(), progressTxt.Get(), p, n);
  switch (FurnitureRules::LookOf(id, db ? db->GetCurrentFurnitureRoomId() : 1, db ? db->GetUnlockedFurnitureRoomId() : 1)) {
    case FurnitureRules::CardLook::Current: SetCurrentUI(); break;
    case FurnitureRules::CardLook::Locked: SetLockedUI(); break;
    case FurnitureRules::CardLook::Open: SetUnlockedUI(); break;
  }
  node().SetActive(true);
}

void FurnitureRoomItem::SetCurrentUI() {
  if (myBtn) myBtn->interactable = true;
  if (lockGO) lockGO->SetActive(false);
  if (border) border->color = CURRENT_BORDER;
  if (img) img->color = engine::Color::White();
  auto* db = FurnitureDb();
  // The hand points at room 1 while the guide stands at step 2; SetData has already hidden it for
  // the other cards.
  if (id == 1 && guideHand) guideHand->SetActive(db && db->GetGuideFurniture() == 2);
}

void FurnitureRoomItem::SetUnlockedUI() {
  if (myBtn) myBtn->interactable = true;
  if (lockGO) lockGO->SetActive(false);
  if (border) border->color = engine::Color::White();
  if (img) img->color = engine::Color::White();
}

void FurnitureRoomItem::SetLockedUI() {
  // The card's own button goes dead, and lockGO, which has a button of its own, takes the tap and
  // shows the notice.
  if (myBtn) myBtn->interactable = false;
  if (lockGO) lockGO->SetActive(true);
  if (border) border->color = engine::Color::White();
  if (img) img->color = LOCKED_TINT;
}

// The room is stored as current before the zoom starts. The zoom and the step after it have
// separate try blocks, so an exception in the zoom is logged and the guide can still advance.
void FurnitureRoomItem::OnClickMyBtn() {
  if (id < 1 || id > RoomCount()) return;
  if (guideHand) guideHand->SetActive(false);
  auto* db = FurnitureDb();
  if (db) db->SetCurrentFurnitureRoomId(id);
  UIManager* ui = UIManager::Instance();
  try {
    if (ui && ui->furnitureScr) ui->furnitureScr->ShowInsideEffect(this);
  } catch (const std::exception& e) {
    engine::log::Warn("FurnitureRoomItem: the zoom into room {} failed: {}", id, e.what());
  }
  try {
    // The tap that ends guide step 2 moves the guide to 3 and asks for no interstitial; other taps
    // ask for one.
    if (db && db->GetGuideFurniture() == 2) db->SetGuideFurniture(3);
    else if (ui) ui->ShowInterAds();
  } catch (const std::exception& e) {
    engine::log::Warn("FurnitureRoomItem: the interstitial request failed: {}", e.what());
  }
}

// ---- the list -------------------------------------------------------------------------------

void FurnituresScroller::Init() {
  // The source must be set before LoadLargeData, whose Reload makes the list read from it.
  // OnEnable runs this, so a newly opened room appears the next time the list is enabled.
  if (scroller) scroller->SetDataSource(this);
  LoadLargeData();
}

void FurnituresScroller::LoadLargeData() {
  auto* db = FurnitureDb();
  const bool ad = OmbrelSDK::OB_Data::GetBoolData("show_native_admob") &&
                  OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads");
  // The entries are replaced before Reload, because CellCount and BindCell read _data directly.
  _data.clear();
  for (int id : FurnitureRules::BuildList(RoomCount(), db ? db->GetUnlockedFurnitureRoomId() : 1, ad))
    _data.push_back({id});
  if (scroller) scroller->Reload(true);
}

// Fixed entries 1, 2 and 3: neither the room count nor the advertisement switches are consulted.
void FurnituresScroller::LoadSmallData() {
  _data = {{1}, {2}, {3}};
  if (scroller) scroller->Reload(true);
}

// Builds a blank cell holding two alternatives, myLayout for a room and immersiveAd for the
// advertisement; SetData shows at most one of them. The template id is ignored, since both kinds
// share this cell.
Node* FurnituresScroller::CreateCellView(int, Node& content) {
  Node* cell = content.AddChild("Cell");
  cell->SetActive(false);  // fields first; Awake hooks the button when it shows
  auto* item = cell->AddComponent<FurnitureRoomItem>();

  Node* layout = cell->AddChild("myLayout");
  layout->StretchToParent();
  item->myLayout = layout;
  Node* card = kit::Child(layout, "Room", kCard, {0, 0});
  item->border = kit::AddImage(card, "UI/panel.png", true);
  item->myBtn = card->AddComponent<engine::Button>();
  item->myBtn->pressedScale = 0.97f;
  Node* pic = kit::Child(card, "img", kPicture, {0, 90});
  item->img = pic->AddComponent<engine::Image>();
  item->img->raycastTarget = false;
  Node* lbl = kit::Child(card, "label", {560, 120}, {0, 300});
  item->label = kit::AddImage(lbl, "UI/popup_title.png");
  item->label->preserveAspect = true;
  RoomProgressBar bar = BuildRoomProgress(card, {700, 70}, {0, -250});
  item->progress = bar.progress;
  item->progressTxt = bar.progressTxt;
  // A locked card is not a button; its lock says why when it is tapped.
  Node* lock = card->AddChild("lockGO");
  lock->StretchToParent();
  // Added after the picture, label and progress bar and stretched over the card, so it lies above
  // them. Alpha 0 keeps it unseen while raycastTarget still lets it catch the tap.
  auto* lockCatcher = lock->AddComponent<engine::Image>();
  lockCatcher->color = engine::Color::White().WithAlpha(0);
  lockCatcher->raycastTarget = true;
  auto* lockBtn = lock->AddComponent<engine::Button>();
  lockBtn->pressedScale = 1;
  lockBtn->AddListener([] {
    if (UIManager* u = UIManager::Instance()) u->ShowNotification(FurnitureRoomItem::LOCKED_NOTICE, 1.0f);
  });
  kit::AddImage(kit::Child(lock, "lock", {180, 180}, {0, 90}), "UI/badge_lock.png");
  lock->SetActive(false);
  item->lockGO = lock;
  Node* hand = kit::Child(card, "guideHand", {150, 170}, {120, -40});
  kit::AddImage(hand, "UI/hand.png");
  auto* bob = hand->AddComponent<GamePlay::AutoMovingAnchorPosEffect>();
  bob->myRect = hand;
  // The same position the hand was built at, so the movement starts without a jump.
  bob->beginPos = {120, -40};
  bob->endPos = {160, -80};
  bob->duration = 0.4f;
  hand->SetActive(false);
  item->guideHand = hand;

  // A sibling of myLayout, not a child, so it can show while the room layout is hidden.
  Node* ad = kit::Child(cell, "immersiveAd", {kCard.x, 600}, {0, 0});
  ad->SetActive(false);
  NativeAds::BuildImmersiveAdView(ad, "furniture_list");
  item->immersiveAd = ad;
  return cell;
}

void FurnituresScroller::BindCell(int index, Node& view) {
  view.SetName("Cell " + std::to_string(index));
  if (auto* item = view.GetComponent<FurnitureRoomItem>()) {
    // An index outside the entries binds id 0, which SetData turns into a blank card.
    item->SetData(index >= 0 && index < static_cast<int>(_data.size()) ? _data[index].id : 0);
  }
}

// ---- the screen -----------------------------------------------------------------------------

void FurnitureScreen::Awake() {
  if (backBtn) backBtn->AddListener([this] { OnClickBackButton(); });
}

// First puts away what the last zoom left behind, since the cover stays active and entering_ stays
// true after a room is entered. The rest is in uncovered, which is handed to HideTransition, or
// run at once when there is no UIManager.
void FurnitureScreen::Show() {
  entering_ = false;
  if (guideHand) guideHand->SetActive(false);
  if (cover) cover->SetActive(false);
  if (coverContent) coverContent->SetActive(false);
  UIManager* ui = UIManager::Instance();
  // The callbacks may run after the screen is gone, so they hold a Ref and test it before use.
  engine::Ref<FurnitureScreen> self(this);
  auto uncovered = [self] {
    if (!self) return;
    if (UIManager* u = UIManager::Instance()) {
      u->SetFurnitureBg();
      u->HidePlayer();
    }
    // The panels go to their starting positions before the screen becomes active, so they are not
    // seen at rest first.
    self->TransitionEffectUI();
    self->node().SetActive(true);
    // A frame later, when the list has its size: the last open room at the start of the view.
    if (auto* u = UIManager::Instance()) {
      u->StartDelayAction(1, [self] {
        if (!self || !self->scroll || !self->scroll->scroller) return;
        auto* db = FurnitureDb();
        // Entries count from 0 and rooms from 1, so room 5 is entry 4. The advertisement card
        // comes after the last open room and does not shift this index.
        self->scroll->scroller->JumpTo((db ? db->GetUnlockedFurnitureRoomId() : 1) - 1);
      });
      // The list does not depend on the banner, so an exception from it is dropped here instead of
      // leaving the callback.
      try {
        u->ReloadBanner();
      } catch (...) {
      }
    }
  };
  if (ui) ui->HideTransition(uncovered);
  else uncovered();
}

// Slides the header down and the list up. The list panel takes the screen's height less 195, so
// 1920 gives 1725. Its anchor and pivot are at the bottom, so a position of -1725 puts its top
// edge exactly on the screen's lower edge, and 0 brings it to rest.
void FurnitureScreen::TransitionEffectUI() {
  UIManager* ui = UIManager::Instance();
  const float W = ui ? ui->UI_Width : 1080, H = ui ? ui->UI_Height : 1920;
  bottomHei = H - 195;
  // Moves still running from an earlier show or zoom are stopped first, or they would keep setting
  // positions against the new ones.
  for (Node* n : {topRect.Get(), bottomRect.Get()})
    if (n) engine::KillTweensOf(world(), n);
  if (topRect) {
    topRect->SetSizeDelta({W, 500});
    topRect->SetAnchoredPosition({0, 130});
    engine::AnchorMove(topRect.Get(), {0, -240}, 0.5f);
  }
  if (bottomRect) {
    bottomRect->SetSizeDelta({W, bottomHei});
    bottomRect->SetAnchoredPosition({0, -bottomHei});
    engine::AnchorMove(bottomRect.Get(), {0, 0}, 0.5f);
  }
}

// Zooms the card's picture over the screen and then fades into the room. When the card has no
// picture or the layout no coverContent, it goes straight to the fade at the end, so the room is
// still entered.
void FurnitureScreen::ShowInsideEffect(FurnitureRoomItem* item) {
  if (!item || entering_) return;
  entering_ = true;
  UIManager* ui = UIManager::Instance();
  const float H = ui ? ui->UI_Height : 1920;
  // Copied now because the callbacks run later, when the recycled card may hold another room.
  const int roomId = item->id;
  if (topRect) engine::AnchorMove(topRect.Get(), {0, 130}, 0.5f);
  if (cover) {
    cover->SetActive(true);
    // As the last sibling the cover lies over the header and the list, and its invisible image
    // takes the taps during the zoom.
    cover->SetAsLastSibling();
  }
  if (coverImg) {
    coverImg->sprite = item->img ? item->img->sprite : nullptr;
    coverImg->color = engine::Color::White();
  }
  if (coverContent && item->img) {
    // The card's picture, where it is on the screen: through the spare rectangle.
    if (tempRect) {
      // The spare rectangle visits the picture's node so that the card itself is not reparented;
      // coverContent then copies its world position and starts over the picture.
      tempRect->SetParent(&item->img->node());
      tempRect->SetAnchoredPosition({0, 0});
      tempRect->SetParent(&node(), true);
      coverContent->SetParent(cover.Get());
      coverContent->SetWorldPosition(tempRect->WorldPosition());
    }
    coverContent->SetLocalScale(1.0f);
    coverContent->SetActive(true);
    // Scales the picture to the screen's height: 1920 / 461 is about 4.16, which makes the width
    // about 4248, well past both sides. The move to the centre takes the same half second, and its
    // end starts the fade.
    engine::Scale(coverContent.Get(), H / PICTURE_HEIGHT, 0.5f);
    engine::Ref<FurnitureScreen> self(this);
    // Captures the id alone and asks for the UIManager again at each stage, since it may be gone
    // by then.
    engine::AnchorMove(coverContent.Get(), {0, 0}, 0.5f).OnComplete([roomId] {
      UIManager* u = UIManager::Instance();
      if (!u) return;
      u->FadeFullScreen([roomId] {
        if (UIManager* v = UIManager::Instance()) v->SpawnInsideRoomScreen(roomId);
      });
    });
    return;
  }
  if (ui) ui->FadeFullScreen([roomId] {
    if (UIManager* v = UIManager::Instance()) v->SpawnInsideRoomScreen(roomId);
  });
}

void FurnitureScreen::OnClickBackButton() {
  UIManager* ui = UIManager::Instance();
  // Ignored while a zoom is leading into a room, so that two screen changes do not run together.
  if (!ui || entering_) return;
  engine::Ref<FurnitureScreen> self(this);
  // The first callback spawns the home screen and the second hides this one, so this screen stays
  // active until the second has run.
  ui->ShowTransition([] { UIManager::Instance()->SpawnHomeScreen(); },
                     [self] {
                       if (UIManager* u = UIManager::Instance()) u->ShuffleItemAtHome();
                       if (self) self->node().SetActive(false);
                     },
                     0.75f);
}

// ---- layout ---------------------------------------------------------------------------------

Node* BuildFurnitureScreen(Node* parent) {
  Node* root = parent->AddChild("FurnitureScreen");
  root->StretchToParent();
  // Inactive while it is built, so that Awake finds backBtn and the scroller's OnEnable finds its
  // list already set.
  root->SetActive(false);
  auto* screen = root->AddComponent<FurnitureScreen>();

  // The list under the header.
  Node* bottom = root->AddChild("bottomRect");
  bottom->SetAnchors({0.5f, 0}, {0.5f, 0});
  // TransitionEffectUI relies on the bottom pivot and anchor to hide the panel at minus its own
  // height.
  bottom->SetPivot({0.5f, 0});
  // A starting size; TransitionEffectUI sets the width and height from the real screen.
  bottom->SetSizeDelta({1080, 1725});
  screen->bottomRect = bottom;
  Node* listNode = bottom->AddChild("scroll");
  listNode->StretchToParent();
  auto* catcher = listNode->AddComponent<engine::Image>();
  // Invisible but still hit by touches, so a drag that begins in the gap between two cards reaches
  // the list.
  catcher->color = engine::Color::White().WithAlpha(0);
  catcher->raycastTarget = true;
  Node* content = listNode->AddChild("content");
  auto* sr = listNode->AddComponent<engine::ScrollRect>();
  sr->content = content;
  sr->horizontal = false;
  sr->vertical = true;
  auto* list = listNode->AddComponent<engine::RecyclingList>();
  list->direction = engine::RecyclingList::Direction::Vertical;
  list->paddingEnd = 200;  // the last card clears the bottom banner
  auto* scroller = listNode->AddComponent<FurnituresScroller>();
  scroller->scroller = list;
  screen->scroll = scroller;

  // The header: the title and the back button in its upper part.
  Node* top = root->AddChild("topRect");
  top->SetAnchors({0.5f, 1}, {0.5f, 1});
  top->SetSizeDelta({1080, 500});
  top->SetAnchoredPosition({0, 130});
  screen->topRect = top;
  Node* ribbon = kit::Child(top, "title", {640, 160}, {0, 150});
  kit::AddImage(ribbon, "UI/popup_title.png");
  kit::AddLabel(ribbon, "titleTxt", "ROOMS", 64, {520, 110}, {0, 8})->color = engine::Color::White();
  screen->backBtn = kit::AddButton(top, "backBtn", "UI/button_round_white.png", {130, 130}, {0, 150}, "back");
  // Anchored to the header's left edge, so the button keeps its distance of 91 from it when
  // TransitionEffectUI changes the header's width.
  screen->backBtn->node().SetAnchors({0, 0.5f}, {0, 0.5f});
  screen->backBtn->node().SetAnchoredPosition({91, 135});
  screen->backBtn->node().AddComponent<engine::BackKeyButton>();

  Node* hand = kit::Child(root, "guideHand", {150, 170}, {0, 0});
  kit::AddImage(hand, "UI/hand.png");
  hand->SetActive(false);
  screen->guideHand = hand;

  // The zoom: a blocker over the screen and the card's picture growing to fill it.
  Node* cover = root->AddChild("cover");
  cover->StretchToParent();
  auto* coverBlock = cover->AddComponent<engine::Image>();
  coverBlock->color = engine::Color::White().WithAlpha(0);
  coverBlock->raycastTarget = true;
  // The same size as a card's picture, so at scale 1 it matches the picture before it grows.
  Node* coverContent = kit::Child(cover, "coverContent", kPicture, {0, 0});
  screen->coverImg = coverContent->AddComponent<engine::Image>();
  screen->coverContent = coverContent;
  coverContent->SetActive(false);
  cover->SetActive(false);
  screen->cover = cover;
  screen->tempRect = kit::Child(root, "tempRect", {1, 1}, {0, 0});
  return root;
}

}  // namespace CoreUI

/*
 * Runs the screen on which pieces are bought and placed in the current room. ShowChooseItems opens
 * the bar for chooseItemId and previews chooseId in the room, the variant buttons change chooseId
 * and the preview, and OnClickConfirmBtn stores the placement or takes the preview away. The bar
 * and the other controls trade places: HideUI slides the controls out as the bar comes in, and
 * ShowUI brings them back when it closes. The cover goes up before the bar moves and has to come
 * down on each way out. leaving_ blocks the exit buttons once one has been accepted, until the
 * next Show.
 */
#include "game/ui/screen/inside_room/InsideRoomScreen.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/sound/SoundManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/inside_room/InsideRoom.h"
#include "game/ui/screen/inside_room/RoomRules.h"

namespace CoreUI {

namespace {

DataCore::DataBaseManager* InsideRoomScreenDb() { return DataCore::DataBaseManager::Instance(); }

// Gives 0 for an unknown room or without a database. OnClickBuyBtn then finds no piece left to
// buy, since no count of placed pieces is below 0.
int PieceCount(int roomId) {
  auto* db = InsideRoomScreenDb();
  if (!db || roomId < 1 || roomId > static_cast<int>(db->furnitureItems.size())) return 0;
  return db->furnitureItems[roomId - 1];
}

// Looked up afresh on each call because the room can be released while this screen lives on;
// callers must handle null.
InsideRoom* Room() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->insideRoom ? ui->insideRoom.Get() : nullptr;
}

}  // namespace

// ---- the variant buttons ------------------------------------------------------------------

void InsideChooseItem::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyBtn(); });
}

void InsideChooseItem::SetData(int roomId, int _itemId, int _id) {
  itemId = _itemId;
  id = _id;
  if (thumbnail)
    if (UIManager* ui = UIManager::Instance())
      ui->LoadImagePackaged(thumbnail.Get(), RoomRules::ThumbnailPath(roomId, itemId, id), {});
  // The border follows the screen's chooseId, so that has to be set before the buttons are
  // refreshed.
  if (border) border->SetActive(screen && screen->chooseId == id);
  node().SetActive(true);
}

void InsideChooseItem::OnClickMyBtn() {
  // An active border means this variant is already the chosen one, so tapping it again does
  // nothing.
  if (!screen || (border && border->activeSelf())) return;
  screen->chooseId = id;
  // Refreshes both buttons, which moves the border off the other one.
  screen->UpdateChooseData();
  // A preview only; the database is not touched until the choice is confirmed.
  if (InsideRoom* room = Room()) room->SetItemData(itemId - 1, id);
}

// ---- the screen ---------------------------------------------------------------------------

void InsideRoomScreen::Awake() {
  auto hook = [this](engine::Ref<engine::Button>& b, void (InsideRoomScreen::*fn)()) {
    if (b) b->AddListener([this, fn] { (this->*fn)(); });
  };
  hook(backBtn, &InsideRoomScreen::OnClickBackBtn);
  hook(buyBtn, &InsideRoomScreen::OnClickBuyBtn);
  hook(earnBtn, &InsideRoomScreen::OnClickEarnBtn);
  hook(confirmBtn, &InsideRoomScreen::OnClickConfirmBtn);
}

// The room on display takes precedence over the one stored as current; with neither a room nor a
// database the answer is 1.
int InsideRoomScreen::RoomId() const {
  if (InsideRoom* room = Room()) return room->id;
  auto* db = InsideRoomScreenDb();
  return db ? db->GetCurrentFurnitureRoomId() : 1;
}

void InsideRoomScreen::Show() {
  // Set by the exit buttons and cleared only here; without this a screen shown again would ignore
  // them.
  leaving_ = false;
  UIManager* ui = UIManager::Instance();
  if (ui) ui->SetPlayerPosInFurniture();
  InactiveCover();
  TransitionEffectUI();
  if (moneyUI) moneyUI->Show();
  auto* db = InsideRoomScreenDb();
  if (heartTxt && db) heartTxt->SetText(std::to_string(db->GetUserHeart()));
  UpdateKeys();
  chooseId = 1;
  node().SetActive(true);
  if (ui) ui->HideFade({});
  // At guide step 3 the purchase opens as if the buy button had been tapped. Moving on to step 4
  // keeps the next Show from doing it again.
  if (db && db->GetGuideFurniture() == 3) {
    OnClickBuyBtn();
    db->SetGuideFurniture(4);
  }
  if (ui) ui->ReloadBanner();
}

void InsideRoomScreen::TransitionEffectUI() {
  struct Place {
    engine::Node* n;
    engine::Vec2 out;
  };
  const Place places[] = {{heartRect.Get(), HEART_OUT},
                          {moneyUI ? &moneyUI->node() : nullptr, MONEY_OUT},
                          {keyRect.Get(), KEY_OUT},
                          {buyBtn ? &buyBtn->node() : nullptr, BUY_OUT},
                          {earnBtn ? &earnBtn->node() : nullptr, EARN_OUT},
                          {backBtn ? &backBtn->node() : nullptr, BACK_OUT},
                          {chooseRect.Get(), CHOOSE_OUT}};
  for (const Place& p : places) {
    if (!p.n) continue;
    // A tween still running would overwrite the starting position set on the next line.
    engine::KillTweensOf(world(), p.n);
    p.n->SetAnchoredPosition(p.out);
  }
  // The choose bar was put outside with the rest but is not in ShowUI's list, so it stays out
  // until ShowChooseItems.
  ShowUI();
}

void InsideRoomScreen::ShowUI() {
  struct Move {
    engine::Node* n;
    engine::Vec2 to;
  };
  const Move moves[] = {{heartRect.Get(), HEART_IN},
                        {moneyUI ? &moneyUI->node() : nullptr, MONEY_IN},
                        {keyRect.Get(), KEY_IN},
                        {buyBtn ? &buyBtn->node() : nullptr, BUY_IN},
                        {earnBtn ? &earnBtn->node() : nullptr, EARN_IN},
                        {backBtn ? &backBtn->node() : nullptr, BACK_IN}};
  for (const Move& m : moves)
    if (m.n) engine::AnchorMove(m.n, m.to, MOVE_SECONDS);
}

void InsideRoomScreen::HideUI() {
  struct Move {
    engine::Node* n;
    engine::Vec2 to;
  };
  const Move moves[] = {{heartRect.Get(), HEART_OUT},
                        {moneyUI ? &moneyUI->node() : nullptr, MONEY_OUT},
                        {keyRect.Get(), KEY_OUT},
                        {buyBtn ? &buyBtn->node() : nullptr, BUY_OUT},
                        {earnBtn ? &earnBtn->node() : nullptr, EARN_OUT},
                        {backBtn ? &backBtn->node() : nullptr, BACK_OUT}};
  for (const Move& m : moves) {
    if (!m.n) continue;
    // Stops a slide that is still bringing the control in, which would otherwise pull against this
    // one.
    engine::KillTweensOf(world(), m.n);
    engine::AnchorMove(m.n, m.to, MOVE_SECONDS);
  }
}

void InsideRoomScreen::UpdateKeys() {
  if (auto* db = InsideRoomScreenDb(); db && keyTxt) keyTxt->SetText(std::to_string(db->GetFurnitureKeys()));
}

void InsideRoomScreen::UpdateChooseData() {
  const int room = RoomId();
  // A piece has two variants, numbered 1 and 2, while the buttons are indexed 0 and 1.
  for (int v = 0; v < 2; ++v)
    if (items[v]) items[v]->SetData(room, chooseItemId, v + 1);
}

void InsideRoomScreen::ActiveCover() {
  if (cover) cover->SetActive(true);
}
void InsideRoomScreen::InactiveCover() {
  if (cover) cover->SetActive(false);
}

// chooseItemId must already name the piece, as the buttons, the pan and the preview all work from
// it.
void InsideRoomScreen::ShowChooseItems() {
  ActiveCover();
  HideUI();
  UpdateChooseData();
  if (InsideRoom* room = Room()) {
    room->MoveContentFollowItem(chooseItemId);
    room->SetItemData(chooseItemId - 1, chooseId);
  }
  // Without a bar there is no tween whose end would lower the cover, so it is lowered at once.
  if (!chooseRect) return InactiveCover();
  engine::KillTweensOf(world(), chooseRect.Get());
  engine::Ref<InsideRoomScreen> self(this);
  engine::AnchorMove(chooseRect.Get(), CHOOSE_IN, MOVE_SECONDS).OnComplete([self] {
    if (self) self->InactiveCover();
  });
}

void InsideRoomScreen::OnClickBuyBtn() {
  UIManager* ui = UIManager::Instance();
  auto* db = InsideRoomScreenDb();
  if (!ui || !db) return;
  const int room = RoomId();
  // With 4 pieces placed in a room of 12 the popup opens; at 12 of 12 only the notice appears.
  if (db->GetAmountItemsFurnitureRoom(room) < PieceCount(room)) {
    ui->SpawnInsideRoomPopup(room);
  } else {
    ui->ShowNotification(ALL_UNLOCKED, NOTICE_SECONDS);
  }
}

void InsideRoomScreen::OnClickConfirmBtn() {
  auto* db = InsideRoomScreenDb();
  UIManager* ui = UIManager::Instance();
  if (!db || !ui || chooseItemId < 1) return;
  ActiveCover();
  const int room = RoomId();
  const int keys = db->GetFurnitureKeys();
  // Pieces are placed strictly in order: with 4 placed, only piece 5 passes the test below. A
  // second tap after a successful save fails it, because the count has moved on to 5.
  const int placed = db->GetAmountItemsFurnitureRoom(room);
  InsideRoom* inside = Room();
  engine::Ref<InsideRoomScreen> self(this);
  // Shared by success and failure. The part that runs now uses this; the part that runs when the
  // tween ends goes through self, because the screen may be gone by then.
  auto closeBar = [this, self] {
    if (!chooseRect) return InactiveCover();
    engine::KillTweensOf(world(), chooseRect.Get());
    engine::AnchorMove(chooseRect.Get(), CHOOSE_OUT, MOVE_SECONDS).OnComplete([self] {
      if (self) self->InactiveCover();
    });
    ShowUI();
  };
  // The key, the count and the choice are stored together or not at all: a piece is never
  // paid without being placed, nor placed without being paid.
  const bool stored = keys > 0 && chooseItemId == placed + 1 && db->InOneWrite([&] {
    // The && chain stops at the first setter that fails and returns false to InOneWrite.
    return db->SetFurnitureKeys(keys - 1) && db->SetAmountItemsFurnitureRoom(room, placed + 1) &&
           db->SetChoosedFurnitureItemId(room, chooseItemId, chooseId);
  });
  if (!stored) {
    // Having no keys is checked first; the other reasons for not storing share the save message.
    if (keys <= 0) ui->ShowNotification(NOT_ENOUGH_KEY, NOTICE_SECONDS);
    else UIManager::TellSaveFailed();
    // The preview goes: nothing was placed.
    if (inside && chooseItemId - 1 < static_cast<int>(inside->items.size()) && inside->items[chooseItemId - 1])
      inside->items[chooseItemId - 1]->SetActive(false);
    closeBar();
    return;
  }
  engine::log::Info("room {}: piece {} placed in variant {} ({} keys left)", room, chooseItemId, chooseId, keys - 1);
  // Reads the count back from the database, so it has to follow the write.
  UpdateKeys();
  closeBar();
  PlayerVoice();
  if (inside) {
    inside->ShowUnlockEffect(chooseItemId);
    // Has to follow the write as well, because ApplyDirt looks at stored choices and not at the
    // preview.
    inside->ApplyDirt();
  }
  // placed was read before the write, so placed + 1 is the count including this piece.
  const int unlocked = RoomRules::UnlockedAfterPlacing(placed + 1, PieceCount(room), db->GetCurrentFurnitureRoomId(),
                                                       static_cast<int>(db->furnitureItems.size()),
                                                       db->GetUnlockedFurnitureRoomId());
  // The database is written only when the unlocked room really changes.
  if (unlocked != db->GetUnlockedFurnitureRoomId()) {
    db->SetUnlockedFurnitureRoomId(unlocked);
    engine::log::Info("room {} finished: room {} opens", room, unlocked);
  }
}

void InsideRoomScreen::PlayerVoice() {
  UIManager* ui = UIManager::Instance();
  // The animation comes before the sound check, so it plays even with sound turned off.
  if (ui) ui->ChangeAnimation(world().visualRandom.Range(1, 4), true, false);
  auto* db = InsideRoomScreenDb();
  auto* sound = CoreSound::SoundManager::Instance();
  if (!db || !sound || db->GetSoundStatus() == 0) return;
  // Stops the previous voice so that two quick placements do not talk over each other.
  if (!currentVoicce.empty()) sound->StopSound(currentVoicce);
  currentVoicce = "Voice" + std::to_string(world().visualRandom.Range(1, 12));
  sound->PlaySound(currentVoicce, false, 1);
}

void InsideRoomScreen::OnClickEarnBtn() {
  UIManager* ui = UIManager::Instance();
  // leaving_ is set only after CheckSpawnable agrees, so a refused tap leaves the buttons working.
  if (!ui || leaving_ || !ui->CheckSpawnable("randThemeScr")) return;
  leaving_ = true;
  if (auto* am = AssetsManager::Instance()) am->ReleaseAllFurnitureRoom();
  ui->HidePlayer();
  ui->SetHomeBG();
  ui->SpawnRandomThemeScreen();
  ui->SendEventStartCreateDollToAnalytics();
}

void InsideRoomScreen::OnClickBackBtn() {
  UIManager* ui = UIManager::Instance();
  if (!ui || leaving_) return;
  // Set before the transition starts, so a second tap while it runs cannot start another.
  leaving_ = true;
  engine::Ref<InsideRoomScreen> self(this);
  ui->ShowTransition(
      [] {
        UIManager* u = UIManager::Instance();
        u->SpawnHomeScreen();
        try {
          // An exception from the ad call is swallowed so that it cannot interrupt the way back to
          // the home screen.
          u->ShowInterAds();
        } catch (...) {
        }
      },
      [self] {
        // The room is released in this second callback, not when the button is tapped, so it is
        // still there when the transition begins. This and the shuffle run even if the screen
        // itself is already gone.
        if (auto* am = AssetsManager::Instance()) am->ReleaseAllFurnitureRoom();
        if (UIManager* u = UIManager::Instance()) u->ShuffleItemAtHome();
        if (self) self->node().SetActive(false);
      },
      0.75f);
}

}  // namespace CoreUI

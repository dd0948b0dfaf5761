/*
 * Runs the last step of dressing a doll: choosing a background, then taking a photo or saving the
 * look. BuildBGSelectionScreen lays out an inactive node tree and fills the component fields;
 * Awake connects the buttons, and Show resets the state and starts the entrance. A tap on a
 * thumbnail either asks for a rewarded advertisement or reaches OnClickBgItem, which records the
 * choice in the manager's selectedThemeId and in currentItem. Saving hands that id to the manager,
 * whose callback ends in OnSaved.
 */
#include "game/ui/screen/bg_selection/BGSelectionScreen.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/BackKeyButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTweens.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/sound/SoundManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/pose/PoseTab.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/popup/rate/RateView.h"
#include "game/ui/screen/game/GameServices.h"

namespace CoreUI {

namespace {

DataCore::DataBaseManager* BGSelectionDb() { return DataCore::DataBaseManager::Instance(); }
// Null in, null out: Place and MoveTo both accept a null node, so callers can pass the result on
// untested.
engine::Node* NodeOf(const engine::Ref<engine::Button>& b) { return b ? &b->node() : nullptr; }

// Jumps to a position. Tweens on the node are killed first, since an entrance still running from
// an earlier Show would go on writing its own positions over this one.
void Place(engine::Node* n, engine::Vec2 p) {
  if (!n) return;
  engine::KillTweensOf(n->world(), n);
  n->SetAnchoredPosition(p);
}
// Slides from wherever the node stands now, so Place has to set the starting point beforehand.
// OutBack runs a little past the target and then settles on it.
void MoveTo(engine::Node* n, engine::Vec2 p, float seconds) {
  if (n) engine::AnchorMove(n, p, seconds).SetEase(engine::Ease::OutBack);
}

std::string ThumbnailPath(int id) { return "Gallery/Thumbnail/" + std::to_string(id) + ".png"; }

}  // namespace

// ---- BGSelectionItem ----------------------------------------------------------------------

void BGSelectionItem::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyButton(); });
}

// Without a database the answer is locked for ids other than 0 and 1, because an unlock counts
// only when a stored record confirms it.
bool BGSelectionItem::IsLocked() const {
  if (IsAlwaysFree(id)) return false;
  auto* db = BGSelectionDb();
  return !(db && db->GetUnlockedBackground(id));
}

void BGSelectionItem::Init(int _id) {
  // The id has to be set before IsLocked, which reads it from the member.
  id = _id;
  // The badge doubles as the lock flag: OnClickMyButton tests whether adsGO is active and does not
  // ask the database again.
  if (adsGO) adsGO->SetActive(IsLocked());
  SetNormalUI();
  node().SetActive(true);
}

void BGSelectionItem::UpdateContent() {
  engine::log::Debug("_____________________Replace ID: {}", id);
  // Uses the same loader as the thumbnail made in Thumb but another folder: id 3 goes from
  // Gallery/Thumbnail/3.png to ReplaceBg/Thumbnail/3.png.
  UIManager* ui = UIManager::Instance();
  if (ui && myImg) ui->LoadImagePackaged(myImg.Get(), "ReplaceBg/Thumbnail/" + std::to_string(id) + ".png", {});
}

void BGSelectionItem::SetNormalUI() {
  if (border) border->color = engine::Color::White();
  if (selectedGO) selectedGO->SetActive(false);
}

void BGSelectionItem::SetChoosedUI() {
  if (border) border->color = kChosenBorder;
  if (selectedGO) selectedGO->SetActive(true);
}

void BGSelectionItem::OnClickMyButton() {
  if (adsGO && adsGO->activeSelf()) {
    // The advertisement answers through a callback, and the item may be gone by then, so a Ref is
    // captured and tested there instead of a bare this.
    engine::Ref<BGSelectionItem> self(this);
    GameServices::ShowRewarded(world(), [self](bool earned) {
      if (!earned || !self) return;
      // Unlocked only once the record keeps it; otherwise the next visit would lock it again.
      if (auto* db = BGSelectionDb(); db && !db->SetUnlockedBackground(self->id)) return UIManager::TellSaveFailed();
      // With the badge gone, later taps take the plain path. The call below selects the background
      // right away, so the player need not tap again.
      if (self->adsGO) self->adsGO->SetActive(false);
      if (self->screen) self->screen->OnClickBgItem(self.Get());
    });
    return;
  }
  // The screen registered with the manager comes first; the item's own reference serves when there
  // is none.
  UIManager* ui = UIManager::Instance();
  if (ui && ui->bgSelectionScr) ui->bgSelectionScr->OnClickBgItem(this);
  else if (screen) screen->OnClickBgItem(this);
}

// ---- CameraFrame --------------------------------------------------------------------------

void CameraFrame::Effect() {
  for (engine::Ref<engine::Node>* corner : {&tl, &tr, &bl, &br}) {
    engine::Node* n = corner->Get();
    if (!n) continue;
    n->SetAnchoredPosition({0, 0});
    auto* img = n->GetComponent<engine::Image>();
    if (!img) continue;
    // The fade is a tween on the image, not on the node, so the image is what gets cleared. A
    // leftover fade would overwrite the zero alpha set next.
    engine::KillTweensOf(world(), img);
    img->color = engine::Color::White().WithAlpha(0);
    engine::DoFade(*img, 1, kFadeSeconds).SetEase(engine::Ease::Linear);
  }
}

// ---- BGSelectionScreen --------------------------------------------------------------------

void BGSelectionScreen::Awake() {
  if (backBtn) backBtn->AddListener([this] { OnClickBackButton(); });
  if (downloadBtn) downloadBtn->AddListener([this] { OnClickDownloadBtnVer2(); });
  if (saveBtn) saveBtn->AddListener([this] { OnClickSaveBtn(); });
  if (poseBtn) poseBtn->AddListener([this] { OnClickPoseBtn(); });
}

// Prepares a first or a later visit. Items are reset first, then the chosen id is settled and
// marked, since Init wipes the mark. Entrance positions are set before the node is switched on, so
// the parts are not seen at rest first.
void BGSelectionScreen::Show() {
  // Both buttons switch themselves off when pressed, and a successful save leaves saveBtn off, so
  // a new visit has to turn them on again.
  if (downloadBtn) downloadBtn->interactable = true;
  if (saveBtn) saveBtn->interactable = true;
  UIManager* ui = UIManager::Instance();
  for (size_t i = 0; i < items.size(); ++i) {
    BGSelectionItem* item = items[i].Get();
    if (!item) continue;
    item->screen = this;
    // The index in items is the background id. The layout fills the vector in the order 0 to 12,
    // and the selection below indexes it by id.
    item->Init(static_cast<int>(i));
    // Replacement thumbnails are looked up until the first Show has finished, as the flag is set
    // near its end; later visits keep the pictures the items already have.
    if (isUpdateContentCompleted || !ui) continue;
    try {
      for (const auto& c : ui->bgConfigData.data)
        if (c.id == static_cast<int>(i) && c.isReplace) item->UpdateContent();
    } catch (const std::exception& e) {
      engine::log::Debug("BGSelectionScreen: replacement lookup failed: {}", e.what());
    }
  }
  // When a saved look is being edited, its stored background overrides the id left from the last
  // choice.
  if (ui && ui->editArchiveId > 0)
    if (auto* db = BGSelectionDb()) ui->selectedThemeId = db->GetArchivesBackgroundId(ui->editArchiveId);
  int chosen = ui ? ui->selectedThemeId : 0;
  // Ids outside the list fall back to 0: with 13 items, both -1 and 13 become 0. An empty list
  // also gives 0, which is why the size is tested again before indexing.
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) chosen = 0;
  if (ui) ui->selectedThemeId = chosen;
  // Cleared so that an empty slot does not leave the item of an earlier visit as the current one,
  // which would make OnClickBgItem ignore a tap on it.
  currentItem.Reset();
  if (chosen < static_cast<int>(items.size()) && items[chosen]) {
    items[chosen]->SetChoosedUI();
    currentItem = items[chosen];
  }
  if (bgScroll) bgScroll->SetHorizontalNormalizedPosition(0);
  if (poseTab) poseTab->node().SetActive(false);
  TransitionEffectUI();
  if (poseTab) poseTab->currentPoseId = 0;
  node().SetActive(true);
  isUpdateContentCompleted = true;
  GameServices::ReloadBanner(world());
}

// Place sets the starting points and MoveTo sends the parts to rest. At a width of 1080 the strip
// slides from x 1080 to 0, the bottom bar rises from y -330 to 0, and the pose button comes from x
// 100, beyond the right edge, to -91.
void BGSelectionScreen::TransitionEffectUI() {
  UIManager* ui = UIManager::Instance();
  const float w = ui ? ui->UI_Width : 1080;
  Place(NodeOf(backBtn), backBtnPos);
  Place(bottomRect.Get(), {0, -330});
  if (stripRect) {
    stripRect->SetSizeDelta({w, 262});
    Place(stripRect.Get(), {w, stripRect->anchoredPosition().y});
    MoveTo(stripRect.Get(), {0, stripRect->anchoredPosition().y}, kEntranceSeconds);
  }
  Place(NodeOf(poseBtn), {100, NodeOf(poseBtn) ? NodeOf(poseBtn)->anchoredPosition().y : 0});
  MoveTo(bottomRect.Get(), {0, 0}, kEntranceSeconds);
  if (engine::Node* p = NodeOf(poseBtn)) MoveTo(p, {-91, p->anchoredPosition().y}, kEntranceSeconds);
  if (camFrame) camFrame->Effect();
  if (ui) ui->SetPlayerPosInBGSelection();
}

void BGSelectionScreen::OnCanvasResized() {
  UIManager* ui = UIManager::Instance();
  if (!stripRect || !ui) return;
  // A running entrance would keep moving the strip from its old starting point, so it is stopped
  // and the strip goes straight to its resting x of 0 with its height above the bar unchanged.
  engine::KillTweensOf(world(), stripRect.Get());
  stripRect->SetSizeDelta({ui->UI_Width, 262});
  stripRect->SetAnchoredPosition({0, stripRect->anchoredPosition().y});
}

void BGSelectionScreen::OnClickBgItem(BGSelectionItem* item) {
  // A tap on the background already chosen does nothing, so the effect and the voice are not
  // repeated.
  if (!item || (currentItem && currentItem->id == item->id)) return;
  UIManager* ui = UIManager::Instance();
  if (ui) ui->selectedThemeId = item->id;
  // The old item loses its mark while currentItem still points at it; after the assignment it
  // could no longer be reached and two thumbnails would look chosen.
  if (currentItem) currentItem->SetNormalUI();
  currentItem = item;
  item->SetChoosedUI();
  if (ui) {
    ui->SetSecondBG(item->id);
    if (ui->player) ui->player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::VFX_BG);
  }
  auto* db = BGSelectionDb();
  auto* sound = CoreSound::SoundManager::Instance();
  // Just the voice is left from here on, so returning early with a sound status of 0 does not
  // affect the choice made above.
  if (!db || !sound || db->GetSoundStatus() == 0) return;
  // The last voice is remembered by name so it can be stopped before the next one starts; quick
  // taps along the strip would otherwise overlap.
  if (!currentVoicce.empty()) sound->StopSound(currentVoicce);
  currentVoicce = "Voice" + std::to_string(world().visualRandom.Range(1, kVoices + 1));
  sound->PlaySound(currentVoicce, false, 1, 0);
}

// Passes editArchiveId on, so a saved look that was being edited is still the one in hand on the
// game screen.
void BGSelectionScreen::OnClickBackButton() {
  node().SetActive(false);
  node().SetAsFirstSibling();
  if (UIManager* ui = UIManager::Instance()) ui->SpawnGameScreen(ui->editArchiveId);
}

void BGSelectionScreen::OnClickDownloadBtnVer2() {
  if (downloadBtn) downloadBtn->interactable = false;
  engine::Ref<BGSelectionScreen> self(this);
  if (UIManager* ui = UIManager::Instance()) {
    // The callback ignores the result: the button comes back after a failed photo as well as after
    // a good one, and stays off in between so a second tap cannot start another.
    ui->SaveToGallery(UIManager::SaveAct([self](bool) {
      if (self && self->downloadBtn) self->downloadBtn->interactable = true;
    }));
  }
  CheckDropGift();
  if (UIManager* ui = UIManager::Instance())
    if (auto* db = BGSelectionDb()) ui->lastLeaderboardUserIndex = db->GetLeaderboardUserIndex();
}

void BGSelectionScreen::OnClickSaveBtn() {
  if (saveBtn) saveBtn->interactable = false;
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  engine::Ref<BGSelectionScreen> self(this);
  // The marked item decides the background; the manager's id stands in when no item is marked.
  const int bgId = currentItem ? currentItem->id : ui->selectedThemeId;
  // The answer may arrive after this screen is gone. A successful save then still leads to the
  // archives, but without the advertisement, the count and the rating offer made in OnSaved.
  ui->SaveToArchives([self](bool ok) {
    if (self) self->OnSaved(ok);
    else if (ok)
      if (UIManager* u = UIManager::Instance()) u->SpawnArchivesScreen();
  }, bgId);
  if (auto* db = BGSelectionDb()) ui->lastLeaderboardUserIndex = db->GetLeaderboardUserIndex();
  CheckDropGift();
}

// After a failure the player stays here with the button live for another try. After a success the
// button stays off, since the archives screen follows, until Show enables it.
void BGSelectionScreen::OnSaved(bool ok) {
  UIManager* ui = UIManager::Instance();
  if (!ok) {
    if (saveBtn) saveBtn->interactable = true;
    return;
  }
  if (!ui) return;
  ui->ShowInterAds();
  if (auto* db = BGSelectionDb()) {
    // The count is stored before the rating values are read, so unreadable values cost the offer
    // but not the count. ShouldOffer receives the raised number: with 4 stored, it is passed 5.
    const int count = db->GetCountCompletedProcess() + 1;
    db->SetCountCompletedProcess(count);
    bool offer = false;
    try {
      offer = RateView::ShouldOffer(OmbrelSDK::OB_Data::GetBoolData("rating_popup"), count,
                                    OmbrelSDK::OB_Data::GetIntData("rating_location"), db->GetRateViewStatus());
    } catch (const std::exception& e) {
      engine::log::Warn("BGSelectionScreen: rating values unreadable: {}", e.what());
    }
    // The offer waits one second, while the archives screen is requested right below. The manager
    // is fetched afresh when the delay ends.
    if (offer) ui->StartDelayAction(1.0f, [] {
        if (UIManager* u = UIManager::Instance()) u->SpawnRateView();
      });
  }
  ui->SpawnArchivesScreen();
}

// Works as a toggle: an open tab is scaled down, a closed one is opened. Show leaves the tab's
// node inactive, so it is switched on before its pictures are refreshed and it unfolds.
void BGSelectionScreen::OnClickPoseBtn() {
  if (!poseTab) return;
  if (poseTab->IsOpen()) return poseTab->ScaleDown();
  poseTab->node().SetActive(true);
  poseTab->RefreshPictures();
  poseTab->ScaleUp();
}

// Credits the waiting hearts once. With 100 hearts and a gift of 20, the total becomes 120 and the
// gift 0, so the next call returns at once. If storing fails, the 20 stay and the next photo or
// save tries again.
void BGSelectionScreen::CheckDropGift() {
  try {
    UIManager* ui = UIManager::Instance();
    auto* db = BGSelectionDb();
    if (!ui || !db || ui->dropHeartValue <= 0) return;
    if (db->SetUserHeart(db->GetUserHeart() + ui->dropHeartValue)) ui->dropHeartValue = 0;
  } catch (const std::exception& e) {
    engine::log::Debug("BGSelectionScreen: crediting gift hearts failed: {}", e.what());
  }
}

// ---- layout -------------------------------------------------------------------------------

namespace {

using engine::Node;
using engine::Vec2;

// The buttons and the strip stand above the bottom banner.
constexpr float kBannerClearance = 170;
constexpr Vec2 kThumbSize{140, 236};

// Pins a mark to one corner of the frame. The holder has no size and sits on the corner, and the
// mark's pivot is that same corner, so position {0, 0} lays the 120 by 120 picture inwards.
// CameraFrame::Effect relies on this when it resets the position.
Node* Corner(Node* frame, const char* name, Vec2 anchor) {
  Node* holder = frame->AddChild(std::string(name) + "Anchor");
  holder->SetAnchors(anchor, anchor);
  holder->SetSizeDelta({0, 0});
  Node* n = holder->AddChild(name);
  n->SetSizeDelta({120, 120});
  n->SetPivot(anchor);
  auto* img = kit::AddImage(n, std::string("UI/camera_corner_") + name + ".png");
  img->raycastTarget = false;
  return n;
}

// Children draw in the order they are added: border, picture, button, badges. The border fills the
// 140 by 236 cell and the picture measures 126 by 222, which leaves a rim of 7 units to carry the
// chosen colour.
BGSelectionItem* Thumb(Node* content, BGSelectionScreen* screen, int id) {
  Node* n = kit::Child(content, "Bg " + std::to_string(id), kThumbSize, {0, 0});
  auto* item = n->AddComponent<BGSelectionItem>();
  item->id = id;
  item->screen = screen;
  Node* borderNode = kit::Child(n, "border", {0, 0}, {0, 0});
  borderNode->StretchToParent();
  auto* border = borderNode->AddComponent<engine::Image>();
  border->color = engine::Color::White();
  item->border = border;
  Node* pic = kit::Child(n, "myImg", kThumbSize - Vec2{14, 14}, {0, 0});
  auto* img = pic->AddComponent<engine::Image>();
  img->preserveAspect = false;
  if (UIManager* ui = UIManager::Instance()) ui->LoadImagePackaged(img, ThumbnailPath(id), {});
  else img->sprite = kit::Picture(n->world(), ThumbnailPath(id));
  item->myImg = img;
  item->myBtn = kit::AddButton(n, "myBtn", "UI/cell.png", kThumbSize, {0, 0});
  // The button lies over the thumbnail, so its own picture is made fully transparent: it takes the
  // taps without hiding what is below.
  if (auto* bi = item->myBtn->node().GetComponent<engine::Image>()) bi->color = engine::Color::White().WithAlpha(0);
  Node* sel = kit::Child(n, "selectedGO", {56, 56}, {kThumbSize.x / 2 - 24, kThumbSize.y / 2 - 24});
  kit::AddImage(sel, "UI/badge_worn.png");
  item->selectedGO = sel;
  // Offsets count from the cell's centre: the chosen mark lands at {46, 94}, upper right, and this
  // badge at {42, -90}, lower right, so they do not cover each other.
  Node* ads = kit::Child(n, "adsGO", {64, 64}, {kThumbSize.x / 2 - 28, -kThumbSize.y / 2 + 28});
  kit::AddImage(ads, "UI/badge_ad.png");
  item->adsGO = ads;
  return item;
}

}  // namespace

engine::Node* BuildBGSelectionScreen(engine::Node* parent) {
  Node* root = parent->AddChild("BGSelectionScreen");
  root->StretchToParent();
  // Switched off before components are added. Awake connects listeners through button fields that
  // are filled further down, so it must not run until the layout is complete; Show turns the node
  // on.
  root->SetActive(false);
  auto* screen = root->AddComponent<BGSelectionScreen>();

  // The frame around the doll: four corners, each pinned to its corner of the frame's area.
  Node* frame = root->AddChild("camFrame");
  frame->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  frame->SetSizeDelta({660, 920});
  frame->SetAnchoredPosition({0, 170});
  auto* cam = frame->AddComponent<CameraFrame>();
  cam->tl = Corner(frame, "tl", {0, 1});
  cam->tr = Corner(frame, "tr", {1, 1});
  cam->bl = Corner(frame, "bl", {0, 0});
  cam->br = Corner(frame, "br", {1, 0});
  screen->camFrame = cam;

  screen->backBtn = kit::AddButton(root, "backBtn", "UI/button_round_white.png", {130, 130}, {85, -110}, "back");
  screen->backBtn->node().SetAnchors({0, 1}, {0, 1});
  screen->backBtn->node().AddComponent<engine::BackKeyButton>();

  // The bottom bar: the strip of backgrounds, and the download and save buttons above it.
  Node* bottom = root->AddChild("bottomRect");
  bottom->SetAnchors({0, 0}, {1, 0});
  bottom->SetPivot({0.5f, 0});
  bottom->SetSizeDelta({0, 560});
  screen->bottomRect = bottom;
  // The centre is at 170 + 131 = 301, so the strip covers 170 to 432 above the bottom edge.
  Node* strip = kit::Child(bottom, "bgScroll", {1080, 262}, {0, kBannerClearance + 131});
  strip->SetAnchors({0.5f, 0}, {0.5f, 0});
  auto* stripBg = strip->AddComponent<engine::Image>();
  stripBg->color = kit::kCream.WithAlpha(0.85f);
  stripBg->raycastTarget = true;
  strip->AddComponent<engine::RectMask>();
  Node* content = strip->AddChild("content");
  // Anchored and pivoted at the left, so the fitter widens the row to the right. Thirteen
  // thumbnails of 140, twelve gaps of 18 and 24 at both ends add up to 2084, against the 1080 the
  // strip shows at first.
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, 0});
  auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 18;
  row->padding.left = 24;
  row->padding.right = 24;
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  content->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto* scroll = strip->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = true;
  scroll->vertical = false;
  screen->bgScroll = scroll;
  screen->stripRect = strip;
  for (int id = 0; id < BGSelectionScreen::kBackgrounds; ++id) screen->items.push_back(Thumb(content, screen, id));

  // 170 + 262 + 100 = 532 for the centres; being 130 high, the buttons start at 467, which is 35
  // above the strip.
  const float buttonsY = kBannerClearance + 262 + 100;
  screen->downloadBtn = kit::AddButton(bottom, "downloadBtn", "UI/button_secondary.png", {360, 130}, {-200, buttonsY});
  screen->downloadBtn->node().SetAnchors({0.5f, 0}, {0.5f, 0});
  kit::AddLabel(&screen->downloadBtn->node(), "label", "PHOTO", 46, {300, 90}, {0, 4});
  screen->saveBtn = kit::AddButton(bottom, "saveBtn", "UI/button_primary.png", {360, 130}, {200, buttonsY});
  screen->saveBtn->node().SetAnchors({0.5f, 0}, {0.5f, 0});
  kit::AddLabel(&screen->saveBtn->node(), "label", "SAVE", 46, {300, 90}, {0, 4})->color = engine::Color::White();

  // The pose button at the right edge; its picker unfolds upwards above it.
  const float poseY = kBannerClearance + 262 + 260;
  // The x of -91 is repeated as the end of the slide in TransitionEffectUI, so the two have to
  // change together.
  screen->poseBtn = kit::AddButton(root, "poseBtn", "UI/button_round_violet.png", {150, 150}, {-91, poseY}, "clap");
  screen->poseBtn->node().SetAnchors({1, 0}, {1, 0});
  PoseTab* tab = BuildPoseTab(root, 4, {188, 262});
  tab->node().SetAnchors({1, 0}, {1, 0});
  // Measured from the right edge: a tab with wid 200 stands at x -120. The tab has to be built
  // first, because its width is read here.
  tab->node().SetAnchoredPosition({-20 - tab->wid * 0.5f, poseY + 90});
  screen->poseTab = tab;
  return root;
}

}  // namespace CoreUI

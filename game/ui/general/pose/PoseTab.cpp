/*
 * Builds and runs a panel of pose buttons that unfolds by tweening its height. ScaleUp refreshes
 * the cells through Init and swaps in pictures of the dressed doll; a tap plays the pose at once
 * or, while the badge shows, after a rewarded ad. The tab's currentPoseId is the one record of the
 * selection, which Play changes through UpdateSelected. BuildPoseTab wires tab and cells together,
 * and AttachPoseTab gives the home screen callbacks to open, close and query the tab.
 */
#include "game/ui/general/pose/PoseTab.h"
#include "game/ui/general/pose/PoseSnapshots.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "game/character/CharacterController.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace CoreUI {

namespace {

DataCore::DataBaseManager* PoseDb() { return DataCore::DataBaseManager::Instance(); }

// The pose pictures, in animation order (1 happy, 2 twirl, 3 kiss, 4 the sad one).
const char* const kPosePictures[] = {"Thumbnails/01_Pose_Happy.png", "Thumbnails/01_Pose_Twirl.png",
                                     "Thumbnails/01_Pose_Kiss.png", "Thumbnails/01_Pose_Sad.png"};

// Two columns of portrait cells, big enough to tell the poses apart at a glance.
constexpr float kGap = 12;
constexpr int kColumns = 2;

}  // namespace

// ---- one pose button ----------------------------------------------------------------------

void PoseItemController::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyBtn(); });
}

void PoseItemController::Init(int poseId) {
  id = poseId;
  node().SetName("Pose " + std::to_string(id));
  auto* db = PoseDb();
  // Pose 1 is free; the others count as locked when the database is absent or has no unlock for
  // them.
  const bool locked = id != 1 && !(db && db->GetUnlockedPose(id));
  if (adsGO) adsGO->SetActive(locked);
  if (tab && id == tab->currentPoseId) ShowSelected();
  else HideSelected();
  node().SetActive(true);
}

void PoseItemController::ShowSelected() {
  if (selectedGO) selectedGO->SetActive(true);
}

void PoseItemController::HideSelected() {
  if (selectedGO) selectedGO->SetActive(false);
}

// Reads the badge and not the database, so Init must have run; a cell without a badge is never
// locked.
bool PoseItemController::IsLocked() const { return adsGO && adsGO->activeSelf(); }

void PoseItemController::Play() {
  if (auto* db = PoseDb()) db->SetUnlockedPose(id);
  UIManager* ui = UIManager::Instance();
  if (ui && ui->player) ui->player->ChangeAnimation(id, backToIdle, false);
  if (tab) tab->UpdateSelected(id);
}

void PoseItemController::OnClickMyBtn() {
  if (!IsLocked()) return Play();
  engine::Ref<PoseItemController> self(this);
  GameServices::ShowRewarded(world(), [self](bool earned) {
    if (!earned || !self) return;
    // Saved first: a failed save leaves the badge on and plays nothing. Without a database the
    // pose plays, but the next Init locks it again if there is still none.
    if (auto* db = PoseDb(); db && !db->SetUnlockedPose(self->id)) {
      UIManager::TellSaveFailed();  // not granted: the pose stays locked
      return;
    }
    if (self->adsGO) self->adsGO->SetActive(false);
    self->Play();
  });
}

// ---- the tab ------------------------------------------------------------------------------

engine::Node* PoseTab::Rect() const { return myRect ? myRect.Get() : &const_cast<PoseTab*>(this)->node(); }

// Stays true while the tab folds, since the node is switched off only when the height has reached
// 0.
bool PoseTab::IsOpen() const { return node().activeSelf(); }

void PoseTab::RefreshPictures() {
  UIManager* ui = UIManager::Instance();
  if (!snapshots || !ui || !ui->player) return;
  const auto& pictures = snapshots->For(*ui->player, static_cast<int>(items.size()));
  for (size_t i = 0; i < items.size() && i < pictures.size(); ++i) {
    engine::Image* img = items[i] ? items[i]->picture.Get() : nullptr;
    // An empty entry leaves the cell's present picture, at first the thumbnail from BuildPoseTab.
    if (img && pictures[i]) img->sprite = pictures[i];
  }
}

// The tab is wider than the button column it unfolds from: keep it inside its parent's left and
// right edges (a margin in), whatever the button's place.
static void KeepInside(engine::Node* r) {
  engine::Node* p = r->parent();
  if (!p) return;
  constexpr float kMargin = 16;
  const engine::Rect mine = r->LocalRect(), theirs = p->LocalRect();
  const float left = r->WorldMatrix().TransformPoint2(mine.Min()).x, right = r->WorldMatrix().TransformPoint2(mine.Max()).x;
  const float minX = p->WorldMatrix().TransformPoint2(theirs.Min()).x + kMargin;
  const float maxX = p->WorldMatrix().TransformPoint2(theirs.Max()).x - kMargin;
  float shift = 0;
  // Edges are compared in world space. With the parent's left edge at 0, minX is 16, and a tab
  // edge at -4 is shifted by 20; if both sides stick out, the left one wins.
  if (left < minX) shift = minX - left;
  else if (right > maxX) shift = maxX - right;
  if (shift != 0) r->SetAnchoredPosition(r->anchoredPosition() + engine::Vec2{shift, 0});
}

void PoseTab::ScaleUp() {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]) items[i]->Init(static_cast<int>(i) + 1);
  RefreshPictures();
  engine::Node* r = Rect();
  // A fold still running would go on shrinking the tab and hide it at the end.
  engine::KillTweensOf(world(), r);
  // Width comes before KeepInside, which measures the rect; the height starts at 0 even if the tab
  // was half open.
  r->SetSizeDelta({wid, 0});
  KeepInside(r);
  node().SetActive(true);
  engine::SizeDelta(r, {wid, maxHei}, duration);
}

void PoseTab::ScaleDown() {
  engine::Node* r = Rect();
  engine::KillTweensOf(world(), r);
  const float c = r->sizeDelta().y;
  // A partly open tab folds in proportionally less time: at height 100 of 400 with a duration of
  // 0.4 s it takes 0.1 s. A maxHei of 0 skips the division.
  const float seconds = maxHei > 0 ? std::max(c, 0.0f) / maxHei * duration : 0;
  engine::Ref<PoseTab> self(this);
  auto fold = [self] {
    if (self) self->node().SetActive(false);
  };
  // With no height left to fold, or the tab not active in the scene, it closes at once without a
  // tween.
  if (seconds <= 0 || !node().activeInHierarchy()) {
    r->SetSizeDelta({wid, 0});
    return fold();
  }
  engine::SizeDelta(r, {wid, 0}, seconds).OnComplete(fold);
}

void PoseTab::UpdateSelected(int id) {
  // Ids below 1 and the current one are ignored; an id past the last cell is still stored, with no
  // cell marked.
  if (id < 1 || id == currentPoseId) return;
  const auto at = [this](int poseId) -> PoseItemController* {
    const size_t i = static_cast<size_t>(poseId - 1);
    return poseId >= 1 && i < items.size() ? items[i].Get() : nullptr;
  };
  if (PoseItemController* old = at(currentPoseId)) old->HideSelected();
  currentPoseId = id;
  if (PoseItemController* now = at(id)) now->ShowSelected();
}

// ---- layout and the home screen -----------------------------------------------------------

PoseTab* BuildPoseTab(engine::Node* parent, int poses, engine::Vec2 cell) {
  engine::Node* root = parent->AddChild("PoseTab");
  root->SetActive(false);
  root->SetPivot({0.5f, 0});  // unfolds upwards from where it is placed
  auto* tab = root->AddComponent<PoseTab>();
  tab->myRect = root;
  // kPosePictures has four entries, so the count is held to 1..4.
  poses = std::clamp(poses, 1, 4);
  // Rounds up: 3 poses take 2 rows. With cells of 150 x 200 that makes wid 336 and maxHei 436,
  // counting three gaps each way.
  const int rows = (poses + kColumns - 1) / kColumns;
  tab->wid = kColumns * cell.x + (kColumns + 1) * kGap;
  tab->maxHei = static_cast<float>(rows) * cell.y + static_cast<float>(rows + 1) * kGap;
  root->SetSizeDelta({tab->wid, 0});
  kit::AddImage(root, "UI/panel_lilac.png", true);
  root->AddComponent<engine::RectMask>();  // the cells show as the tab unfolds over them
  auto* grid = root->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {kGap, kGap};
  grid->padding.left = grid->padding.right = grid->padding.top = grid->padding.bottom = kGap;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = kColumns;
  grid->startCorner = engine::GridLayoutGroup::Corner::UpperLeft;
  tab->snapshots = root->AddComponent<PoseSnapshots>();
  for (int i = 0; i < poses; ++i) {
    engine::Node* b = kit::Child(root, "Pose " + std::to_string(i + 1), cell, {0, 0});
    // Awake reads myBtn, which is set further down, so the cell stays inactive until Init switches
    // it on.
    b->SetActive(false);
    auto* item = b->AddComponent<PoseItemController>();
    item->tab = tab;
    kit::AddImage(b, "UI/cell.png", true);
    item->myBtn = b->AddComponent<engine::Button>();
    engine::Node* pic = kit::Child(b, "picture", {0, 0}, {0, 0});
    pic->SetAnchors({0.05f, 0.04f}, {0.95f, 0.96f});
    auto* picture = kit::AddImage(pic, kPosePictures[i]);
    picture->preserveAspect = true;
    // Taps must reach the button, not the picture over it.
    picture->raycastTarget = false;
    item->picture = picture;
    engine::Node* selected = kit::Child(b, "selectedGO", {0, 0}, {0, 0});
    selected->StretchToParent();
    kit::AddImage(selected, "UI/cell_worn.png");
    selected->SetActive(false);
    item->selectedGO = selected;
    // The lock badge: a plate with the word drawn as text, well inside the cell.
    engine::Node* ad = kit::Child(b, "adsGO", {92, 56}, {-20, -18});
    ad->SetAnchors({1, 1}, {1, 1});
    ad->SetPivot({1, 1});
    auto* plate = kit::AddImage(ad, "UI/button_round_violet.png");
    plate->raycastTarget = false;
    auto* word = kit::AddLabel(ad, "label", "AD", 32, {84, 48}, {0, 2}, false);
    word->color = engine::Color::White();
    word->bestFit = true;
    word->minFontSize = 18;
    ad->SetActive(false);
    item->adsGO = ad;
    // Order matters: ScaleUp and UpdateSelected take index i as pose i + 1.
    tab->items.push_back(item);
  }
  return tab;
}

void AttachPoseTab(HomeScreen& home, PoseTab& tab) {
  // The callbacks hold a Ref, so a home screen that outlives the tab sees it as closed, at pose 1.
  engine::Ref<PoseTab> ref(&tab);
  home.isPoseTabOpen = [ref] { return ref && ref->IsOpen(); };
  // The home screen folds the tab on every show and otherwise only asks to fold an open tab:
  // a fold of a folded tab is a new show, where the selection starts again at pose 1.
  home.setPoseTabOpen = [ref](bool open) {
    if (!ref) return;
    if (open) return ref->ScaleUp();
    if (ref->IsOpen()) return ref->ScaleDown();
    ref->currentPoseId = 1;
  };
  home.currentPose = [ref] { return ref ? ref->currentPoseId : 1; };
}

}  // namespace CoreUI

#include "game/ui/general/pose/PoseTab.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/character/CharacterController.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace CoreUI {

namespace {

DataCore::DataBaseManager* Db() { return DataCore::DataBaseManager::Instance(); }

// The pose pictures, in animation order (1 happy, 2 twirl, 3 kiss, 4 the sad one).
const char* const kPosePictures[] = {"Thumbnails/01_Pose_Happy.png", "Thumbnails/01_Pose_Twirl.png",
                                     "Thumbnails/01_Pose_Kiss.png", "Thumbnails/01_Pose_Sad.png"};

}  // namespace

// ---- one pose button ----------------------------------------------------------------------

void PoseItemController::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyBtn(); });
}

void PoseItemController::Init(int poseId) {
  id = poseId;
  node().SetName("Pose " + std::to_string(id));
  auto* db = Db();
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

bool PoseItemController::IsLocked() const { return adsGO && adsGO->activeSelf(); }

void PoseItemController::Play() {
  if (auto* db = Db()) db->SetUnlockedPose(id);
  UIManager* ui = UIManager::Instance();
  if (ui && ui->player) ui->player->ChangeAnimation(id, backToIdle, false);
  if (tab) tab->UpdateSelected(id);
}

void PoseItemController::OnClickMyBtn() {
  if (!IsLocked()) return Play();
  engine::Ref<PoseItemController> self(this);
  GameServices::ShowRewarded(world(), [self](bool earned) {
    if (!earned || !self) return;
    if (auto* db = Db(); db && !db->SetUnlockedPose(self->id)) {
      UIManager::TellSaveFailed();  // not granted: the pose stays locked
      return;
    }
    if (self->adsGO) self->adsGO->SetActive(false);
    self->Play();
  });
}

// ---- the tab ------------------------------------------------------------------------------

engine::Node* PoseTab::Rect() const { return myRect ? myRect.Get() : &const_cast<PoseTab*>(this)->node(); }

bool PoseTab::IsOpen() const { return node().activeSelf(); }

void PoseTab::ScaleUp() {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]) items[i]->Init(static_cast<int>(i) + 1);
  engine::Node* r = Rect();
  engine::KillTweensOf(world(), r);
  r->SetSizeDelta({wid, 0});
  node().SetActive(true);
  engine::SizeDelta(r, {wid, maxHei}, duration);
}

void PoseTab::ScaleDown() {
  engine::Node* r = Rect();
  engine::KillTweensOf(world(), r);
  const float c = r->sizeDelta().y;
  const float seconds = maxHei > 0 ? std::max(c, 0.0f) / maxHei * duration : 0;
  engine::Ref<PoseTab> self(this);
  auto fold = [self] {
    if (self) self->node().SetActive(false);
  };
  if (seconds <= 0 || !node().activeInHierarchy()) {
    r->SetSizeDelta({wid, 0});
    return fold();
  }
  engine::SizeDelta(r, {wid, 0}, seconds).OnComplete(fold);
}

void PoseTab::UpdateSelected(int id) {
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

PoseTab* BuildPoseTab(engine::Node* parent, int poses) {
  engine::Node* root = parent->AddChild("PoseTab");
  root->SetActive(false);
  root->SetPivot({0.5f, 0});  // unfolds upwards from where it is placed
  auto* tab = root->AddComponent<PoseTab>();
  tab->myRect = root;
  root->SetSizeDelta({tab->wid, 0});
  kit::AddImage(root, "UI/panel_lilac.png", true);
  auto* column = root->AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = 6;
  column->padding.top = 12;
  column->childAlignment = engine::TextAnchor::UpperCenter;
  poses = std::clamp(poses, 1, 4);
  for (int i = 0; i < poses; ++i) {
    engine::Node* b = kit::Child(root, "Pose " + std::to_string(i + 1), {140, 108}, {0, 0});
    b->SetActive(false);
    auto* item = b->AddComponent<PoseItemController>();
    item->tab = tab;
    kit::AddImage(b, "UI/cell.png", true);
    item->myBtn = b->AddComponent<engine::Button>();
    engine::Node* pic = kit::Child(b, "picture", {96, 96}, {0, 0});
    kit::AddImage(pic, kPosePictures[i])->preserveAspect = true;
    engine::Node* selected = kit::Child(b, "selectedGO", {0, 0}, {0, 0});
    selected->StretchToParent();
    kit::AddImage(selected, "UI/cell_worn.png");
    selected->SetActive(false);
    item->selectedGO = selected;
    engine::Node* ad = kit::Child(b, "adsGO", {60, 60}, {48, 30});
    kit::AddImage(ad, "UI/badge_ad.png");
    ad->SetActive(false);
    item->adsGO = ad;
    tab->items.push_back(item);
  }
  return tab;
}

void AttachPoseTab(HomeScreen& home, PoseTab& tab) {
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

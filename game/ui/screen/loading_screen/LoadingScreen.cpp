/*
 * Two clocks drive this screen, both advanced in Update: countTimeHide runs down to the automatic
 * close and countTimeShow runs up towards the minimum stay. Both ways of closing set closing_ and
 * end in DelayToHide, which hides the screen through the UI manager's transition and then sets up
 * the home screen.
 */
#include "game/ui/screen/loading_screen/LoadingScreen.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/character/CharacterController.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

void LoadingScreen::Show() {
  UIManager* ui = UIManager::Instance();
  if (ui) {
    ui->isFirstLoading = true;
    ui->HidePlayer();
  }
  countTimeShow = 0;
  closing_ = false;
  node().SetActive(true);
  int line = 0;
  if (ui) {
    const auto lines = ui->DefaultItemLines();
    // With no lines the index stays 0; DressAfterAFrame reads the list again and checks the index,
    // so an empty list dresses nothing.
    if (!lines.empty()) line = world().gameRandom.Range(0, static_cast<int>(lines.size()));
  }
  StartCoroutine(DressAfterAFrame(line));
  countTimeHide = kAutoCloseSeconds;
  if (ui) ui->SpawnHomeScreen();
}

engine::Task LoadingScreen::DressAfterAFrame(int line) {
  co_await engine::EndOfFrame();
  UIManager* ui = UIManager::Instance();
  if (!ui) co_return;
  const auto lines = ui->DefaultItemLines();
  if (ui->player && line < static_cast<int>(lines.size())) ui->player->QuickSetItem(lines[line]);
  ui->SetPlayerPosInFirstLoading();
}

bool LoadingScreen::IsShowing() const { return HasNode() && node().activeInHierarchy(); }

void LoadingScreen::Update() {
  auto* net = world().Get<engine::Reachability>();
  if (net && !net->IsReachable()) return;  // offline nothing counts
  const float dt = world().time.deltaTime;
  if (countTimeHide > 0) {
    countTimeHide -= dt;
    // With 0.010 s left and a frame of 0.016 s the value becomes -0.006 and the close starts.
    if (countTimeHide < 0) EndFirstLoading(false);
  }
  countTimeShow += dt;
  if (setSkipResumeAds) setSkipResumeAds(true);
}

void LoadingScreen::EndFirstLoading(bool waitMinTime) {
  // closing_ is a latch: once a close is under way, further requests are dropped until Show clears
  // it.
  if (!IsShowing() || closing_) return;
  try {
    if (waitMinTime) {
      closing_ = true;
      StartCoroutine(WaitMinimumThenHide());
    } else {
      countTimeHide = 0;
      closing_ = true;
      DelayToHide();
    }
  } catch (const std::exception& e) {
    engine::log::Warn("LoadingScreen: closing failed: {}", e.what());
  }
}

// Update advances countTimeShow, so time offline does not shorten this wait. A request at 2 s
// waits about 1.5 s more.
engine::Task LoadingScreen::WaitMinimumThenHide() {
  while (countTimeShow < MINIMUM_LOAD_TIME) co_await engine::NextFrame();
  countTimeHide = 0;
  DelayToHide();
}

void LoadingScreen::DelayToHide() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return Hide();
  engine::Ref<LoadingScreen> self(this);
  try {
    ui->ShowTransition(
        {},
        [self] {
          // This runs later, so the manager is looked up again and the screen is checked before
          // use.
          UIManager* ui = UIManager::Instance();
          if (self) self->Hide();
          if (!ui) return;
          ui->SetHomeBG();
          ui->SetPlayerPosInHome();
          ui->ShuffleItemAtHome();
          ui->isFirstLoading = false;
          ui->OnShowHomeScreen();
        },
        1.0f);
  } catch (const std::exception& e) {
    engine::log::Warn("LoadingScreen: the hand-over transition failed to start: {}", e.what());
  }
}

void LoadingScreen::Hide() {
  node().SetActive(false);
  // The skip flag outlives the screen by a second; the routine lives on the coordinator, since
  // this node's routines stop with it.
  if (UIManager* ui = UIManager::Instance()) {
    // The callback holds its own copy of the function, so it does not need this screen to exist
    // when it runs.
    auto skip = setSkipResumeAds;
    ui->StartDelayAction(1.0f, [skip] {
      if (skip) skip(false);
    });
  } else if (setSkipResumeAds) {
    setSkipResumeAds(false);
  }
}

}  // namespace CoreUI

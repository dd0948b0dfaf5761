/*
 * Plays a timed intro that covers the change from the draw to the dress-up screen. Show puts the
 * parts in their start places, fills in both plates and starts Sequence, which fires the steps one
 * after another. The steps only start tweens and return, so the waits in Sequence keep them in
 * order. CloseScreen holds the cover until the dress-up screen is active, then slides the halves
 * apart. Meanwhile running_ makes LateUpdate keep this node on top.
 */
#include "game/ui/screen/pk/PKScreen.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/themes/PKAvatarItem.h"
#include "game/ui/screen/themes/RandomThemeScreen.h"

namespace CoreUI {

namespace {

using engine::Vec2;
using engine::Vec3;

// Earlier tweens on the group are stopped first, or two fades would write the same alpha.
void FadeGroup(engine::World& w, engine::CanvasGroup* g, float alpha, float duration) {
  if (!g) return;
  engine::KillTweensOf(w, g);
  engine::DoFade(*g, alpha, duration);
}

// A plate lands, squashes and springs to its corner.
void Land(engine::Node* plate, Vec2 rest, std::function<void()> landed) {
  // The fall takes 0.5 s, the squash 0.25 s and the move to the corner 0.5 s: 1.25 s in all, the
  // time Sequence leaves between Step2 and Step3. The reference is tested in each callback because
  // the plate may be gone by then.
  engine::Ref<engine::Node> r(plate);
  engine::AnchorMove(plate, {0, 70}, 0.5f)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([r, rest, landed = std::move(landed)] {
        if (!r) return;
        if (landed) landed();
        engine::Scale(r.Get(), Vec3{1, 0.55f, 1}, 0.25f).SetEase(engine::Ease::OutQuart).OnComplete([r, rest] {
          if (!r) return;
          engine::Scale(r.Get(), 1.0f, 0.35f).SetEase(engine::Ease::OutQuart);
          engine::AnchorMove(r.Get(), rest, 0.5f).SetEase(engine::Ease::OutQuart);
        });
      });
}

}  // namespace

float PKScreen::W() const {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->UI_Width : 1080;
}
float PKScreen::H() const {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->UI_Height : 1920;
}

// Tweens are stopped before positions and colours are written; one left from an interrupted run
// would otherwise move the parts away from their start values.
void PKScreen::SetDefault() {
  engine::World& w = world();
  for (engine::Node* n : {leftBGRect.Get(), rightBGRect.Get(), leftAvatar ? &leftAvatar->node() : nullptr,
                          rightAvatar ? &rightAvatar->node() : nullptr, vRect.Get(), sRect.Get(), leftFinal.Get(),
                          rightFinal.Get()})
    if (n) engine::KillTweensOf(w, n);
  for (engine::Image* img : {lightImg.Get(), vsBG.Get()})
    if (img) engine::KillTweensOf(w, img);

  const float width = W(), height = H();
  // The layout builds the halves at 1080 by 1920; here they take the real canvas size and return
  // to the centre, undoing the slide of an earlier run.
  for (engine::Node* half : {leftFinal.Get(), rightFinal.Get()}) {
    if (!half) continue;
    half->SetSizeDelta({width, height});
    half->SetAnchoredPosition({0, 0});
  }
  // On a 1080 canvas this gives 180 + 1080 = 1260, which is half the canvas (540) plus half the
  // 1440 banner (720), so the banner starts just outside the edge.
  const float c = BannerStartX(width);
  if (leftBGRect) leftBGRect->SetAnchoredPosition({-c, 790});
  if (rightBGRect) rightBGRect->SetAnchoredPosition({c, -650});
  if (leftAvatar) {
    // The plate starts 200 beyond the corner: {-740, 1160} on a 1080 by 1920 canvas. As it is 300
    // wide, its edge is still 50 outside.
    leftAvatar->node().SetAnchoredPosition({-200 - width * 0.5f, height * 0.5f + 200});
    leftAvatar->node().SetLocalScale(1.0f);
    leftAvatar->Init();
  }
  if (rightAvatar) {
    rightAvatar->node().SetAnchoredPosition({width * 0.5f + 200, -200 - height * 0.5f});
    rightAvatar->node().SetLocalScale(1.0f);
    rightAvatar->Init();
  }
  if (lightImg) {
    lightImg->color = engine::Color::White().WithAlpha(0);
    lightImg->node().SetActive(true);
  }
  if (vsBG) vsBG->color = engine::Color::White().WithAlpha(0);
  if (vsGroup) {
    engine::KillTweensOf(w, vsGroup.Get());
    vsGroup->alpha = 1;
    vsGroup->node().SetActive(true);
  }
  if (vRect) vRect->SetAnchoredPosition({-830, 90});
  if (sRect) sRect->SetAnchoredPosition({830, 0});
}

void PKScreen::Show() {
  SetDefault();
  for (engine::CanvasGroup* g : {leftName.Get(), rightName.Get()})
    if (g) {
      engine::KillTweensOf(world(), g);
      g->alpha = 0.01f;
    }
  UIManager* ui = UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  if (leftAvatar) {
    // The player's picture and name come from the database, the opponent's from the UI manager.
    if (ui && db && leftAvatar->myImg) ui->LoadCharacterAvatar(leftAvatar->myImg.Get(), db->GetAvatarId(), {});
    leftAvatar->ShowName(db ? db->GetDisplayName() : std::string());
  }
  if (rightAvatar && ui) {
    if (ui->opponentAvatar) rightAvatar->SetAvatar(ui->opponentAvatar);
    rightAvatar->ShowName(ui->opponentName);
  }
  if (vsVfx) vsVfx->Stop();
  if (vsFlash) vsFlash->Stop();
  node().SetActive(true);
  node().SetAsLastSibling();
  running_ = true;
  closing_ = false;
  // A second Show during a run must end the old routine, or two sequences would fire their steps
  // over each other.
  if (sequence_.Valid()) StopCoroutine(sequence_);
  sequence_ = StartCoroutine(Sequence());
  if (ui) ui->ReloadBanner();
}

// While the halves still cover the dress-up screen, they stay on top of it, although that
// screen puts itself last when it opens.
void PKScreen::LateUpdate() {
  if (running_) node().SetAsLastSibling();
}

// Counted from the start, the steps fall at 0, 0.5, 1.75 and 2.0 s, and the dress-up screen is
// asked for at 3.5 s. Changing a tween length in a step means checking the wait after it.
engine::Task PKScreen::Sequence() {
  Step1();
  auto half = engine::WaitSeconds(0.5f);
  co_await half;
  // By now the 0.5 s banner sweep of Step1 has had its time, so the background changes behind the
  // banners.
  SetThemeBackground();
  Step2();
  auto toNames = engine::WaitSeconds(1.25f);
  co_await toNames;
  Step3();
  auto toLetters = engine::WaitSeconds(0.25f);
  co_await toLetters;
  Step4();
  auto toDressUp = engine::WaitSeconds(1.5f);
  co_await toDressUp;
  if (UIManager* ui = UIManager::Instance()) {
    ui->SetDefaultDropGift();
    ui->SpawnGameScreen(-1);
  }
  co_await CloseScreen();
}

void PKScreen::Step1() {
  if (leftBGRect) engine::AnchorMove(leftBGRect.Get(), {0, 790}, 0.5f).SetEase(engine::Ease::OutQuart);
  if (rightBGRect) engine::AnchorMove(rightBGRect.Get(), {0, -650}, 0.5f).SetEase(engine::Ease::OutQuart);
}

void PKScreen::SetThemeBackground() {
  // An exception here is only logged, so a background that cannot be set does not stop the
  // sequence.
  try {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    auto* db = DataCore::DataBaseManager::Instance();
    const int id = ui->themeId;
    // The second background needs both a theme listed in lstSwitchBg and a stored switch other
    // than 0; without a database the first one is used.
    const bool second = std::find(ui->lstSwitchBg.begin(), ui->lstSwitchBg.end(), id) != ui->lstSwitchBg.end() &&
                        db && db->GetSwitchBackground(id) != 0;
    if (second) ui->SetSecondBG(id);
    else ui->SetFirstBG(id);
    if (ui->randThemeScr) ui->randThemeScr->node().SetActive(false);
  } catch (const std::exception& e) {
    engine::log::Warn("PKScreen: the theme background was not set: {}", e.what());
  }
}

void PKScreen::Step2() {
  engine::Ref<PKScreen> self(this);
  if (leftAvatar)
    Land(&leftAvatar->node(), {-168, 348}, [self] {
      // The burst belongs to the upper plate alone. Both plates land at the same moment, and the
      // lower one gets an empty callback, so it plays once.
      if (self && self->vsVfx && self->leftAvatar) self->vsVfx->Play(&self->leftAvatar->node(), false, false, false);
    });
  if (rightAvatar) Land(&rightAvatar->node(), {168, -225}, {});
}

void PKScreen::Step3() {
  if (lightImg) engine::DoFade(*lightImg, 1, 0.25f);
  FadeGroup(world(), leftName.Get(), 1, 0.25f);
  FadeGroup(world(), rightName.Get(), 1, 0.25f);
}

void PKScreen::Step4() {
  if (vRect) engine::AnchorMove(vRect.Get(), {-51, 90}, 0.35f).SetEase(engine::Ease::OutQuart);
  if (sRect) engine::AnchorMove(sRect.Get(), {56.9f, 0}, 0.35f).SetEase(engine::Ease::OutQuart);
  if (vsBG) engine::DoFade(*vsBG, 1, 0.35f);
  if (vsFlash && vsGroup) vsFlash->Play(&vsGroup->node(), false);
}

engine::Task PKScreen::CloseScreen() {
  closing_ = true;
  auto settle = engine::WaitSeconds(0.25f);
  co_await settle;
  // Checked again until the dress-up screen is active, so the halves do not open on an empty
  // background.
  auto dressUpShown = engine::WaitUntil([] {
    UIManager* ui = UIManager::Instance();
    return ui && ui->gameScr && ui->gameScr->node().activeInHierarchy();
  });
  co_await dressUpShown;
  FadeGroup(world(), vsGroup.Get(), 0, 0.25f);
  const float height = H();
  // Each half moves by half the canvas height, 960 at 1920, which takes its backdrop just past the
  // edge.
  if (leftFinal) engine::AnchorMove(leftFinal.Get(), {0, height * 0.5f}, 0.5f);
  if (rightFinal) engine::AnchorMove(rightFinal.Get(), {0, -height * 0.5f}, 0.5f);
  // The slide lasts 0.5 s; the longer wait lets it finish before the node is switched off.
  auto slid = engine::WaitSeconds(1.0f);
  co_await slid;
  running_ = false;
  closing_ = false;
  node().SetActive(false);
}

}  // namespace CoreUI

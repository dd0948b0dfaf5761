/*
 * Runs the battle's opening draw as a chain of coroutines and tweens. Show resets all that the
 * animations start from, then activates the screen and starts Step1, which brings the plates and
 * emblem together. Step1 ends by launching two independent routines: one runs the highlight over
 * the cards, the other flips the rival's plate. Both leave their results on UIManager. A tap on
 * Start or the timeout after the theme draw goes through OnClickStartButton, where leaving_ lets
 * just the first one through and the remaining routines are stopped.
 */
#include "game/ui/screen/themes/RandomThemeScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/character/CharacterController.h"
#include "game/extensions/Extensions.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/sound/SoundManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/themes/PKAvatarItem.h"
#include "game/ui/screen/themes/ThemeDraw.h"
#include "game/ui/screen/themes/ThemeItem.h"

namespace CoreUI {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kStep = 0.15f;        // one hop of either draw
constexpr float kAutoStart = 3.5f;    // from the decision to the intro
// The same offset the layout gives Start; RandomTheme later brings the button to {0, 0}.
const Vec2 kStartHidden{0, -600};

void PlaySound(const char* clip) {
  if (auto* s = CoreSound::SoundManager::Instance()) s->PlaySound(clip);
}

// The squash where a plate meets the emblem, then back to full size on its way out.
void SlideIn(engine::Node* plate, Vec2 meet, Vec2 rest) {
  // The chained callbacks hold a Ref and test it, since the plate may be destroyed between two
  // tweens.
  engine::Ref<engine::Node> r(plate);
  engine::AnchorMove(plate, meet, 0.5f).SetEase(engine::Ease::InQuad).OnComplete([r, rest] {
    if (!r) return;
    engine::Scale(r.Get(), Vec3{0.7f, 1, 1}, 0.25f).SetEase(engine::Ease::OutQuart).OnComplete([r, rest] {
      if (!r) return;
      engine::Scale(r.Get(), 1.0f, 0.2f).SetEase(engine::Ease::InQuart);
      engine::AnchorMove(r.Get(), rest, 0.25f);
    });
  });
}

}  // namespace

void RandomThemeScreen::Awake() {
  if (startBtn) startBtn->AddListener([this] { OnClickStartButton(); });
}

// ---- opening --------------------------------------------------------------------------------

void RandomThemeScreen::Show() {
  HideNativeAds();
  CheckShowNativeAd();
  // The reset comes before the callback below activates the screen, so leftovers of an earlier
  // draw are not seen.
  SetDefault();
  if (vsFlash) vsFlash->Stop();
  leaving_ = false;

  engine::Ref<RandomThemeScreen> self(this);
  // Handed to the transition when there is a UIManager and called directly otherwise, so the draw
  // starts either way. It may run later than Show, hence the check on self.
  auto uncovered = [self] {
    if (!self) return;
    UIManager* ui = UIManager::Instance();
    if (ui) {
      ui->SetRandomThemeBG();
      ui->HidePlayer();
      if (ui->player) ui->player->ResetItem();
    }
    // Activation precedes the coroutine: the layout builds the screen inactive, and the first
    // activation runs Awake, which hooks up Start.
    self->node().SetActive(true);
    self->step1_ = self->StartCoroutine(self->Step1());
    if (ui) ui->ReloadBanner();
    if (auto* sound = CoreSound::SoundManager::Instance()) sound->CheckAndPlayBackgroundMusic();
  };
  if (UIManager* ui = UIManager::Instance()) ui->HideTransition(uncovered);
  else uncovered();
}

void RandomThemeScreen::HideNativeAds() {
  if (immersiveAd) immersiveAd->SetActive(false);
}

void RandomThemeScreen::CheckShowNativeAd() {
  if (!immersiveAd) return;
  // Both flags must be set; otherwise the ad stays hidden, as HideNativeAds left it.
  if (OmbrelSDK::OB_Data::GetBoolData("show_native_admob") && OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads"))
    immersiveAd->SetActive(true);
}

void RandomThemeScreen::SetDefault() {
  // Running tweens are killed before positions and scales are written, or a tween left from an
  // earlier draw would go on overwriting the reset values.
  engine::World& w = world();
  for (engine::Node* n : {leftAvatar ? &leftAvatar->node() : nullptr, rightAvatar ? &rightAvatar->node() : nullptr,
                          vsGO.Get(), startBtn ? &startBtn->node() : nullptr, leftName.Get(), rightName.Get()})
    if (n) engine::KillTweensOf(w, n);
  if (leftAvatar) {
    leftAvatar->node().SetAnchoredPosition({-800, 66});
    leftAvatar->node().SetLocalScale(1.0f);
  }
  if (rightAvatar) {
    rightAvatar->node().SetAnchoredPosition({800, 66});
    rightAvatar->node().SetLocalScale(1.0f);
  }
  if (startBtn) {
    startBtn->node().SetAnchoredPosition(kStartHidden);
    startBtn->interactable = true;
  }
  if (vsGO) vsGO->SetLocalScale(0.0f);

  UIManager* ui = UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  if (leftAvatar) {
    leftAvatar->Init();
    if (ui && db && leftAvatar->myImg) ui->LoadCharacterAvatar(leftAvatar->myImg.Get(), db->GetAvatarId(), {});
    leftAvatar->ShowName(db ? db->GetDisplayName() : std::string());
  }
  if (rightAvatar) {
    // Init hides the question mark, so ShowQuestionUI has to follow it.
    rightAvatar->Init();
    rightAvatar->ShowQuestionUI();
  }
  for (auto& card : items) {
    if (!card) continue;
    // Init shows the card, so it must be hidden after that call; RandomTheme activates the cards
    // again when they deal out.
    card->Init();
    card->node().SetActive(false);
    card->node().SetLocalEulerAngles({0, 0, 0});
    card->node().SetLocalScale(1.0f);
  }
  // Only the first card starts at zero scale: RandomTheme grows it alone before the others deal
  // out.
  if (!items.empty() && items.front()) items.front()->node().SetLocalScale(0.0f);
  if (avatarBg) {
    engine::KillTweensOf(w, avatarBg.Get());
    avatarBg->color = engine::Color::White().WithAlpha(0);
  }
  // Flat in y only, so the name plates open vertically when the emblem lands.
  if (leftName) leftName->SetLocalScale(Vec3{1, 0, 1});
  if (rightName) rightName->SetLocalScale(Vec3{1, 0, 1});
  BackgroundRemoteConfigHandle();
}

void RandomThemeScreen::BackgroundRemoteConfigHandle() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  try {
    // Records are matched by card id, not by position in the list. An exception ends the pass with
    // a warning; cards updated before it keep their new content.
    for (const BackgroundConfigData& record : ui->bgConfigData.data) {
      if (!record.isReplace) continue;
      for (auto& card : items)
        if (card && card->id == record.id) card->UpdateContent(record);
    }
  } catch (const std::exception& e) {
    engine::log::Warn("RandomThemeScreen: replacement themes skipped: {}", e.what());
  }
}

// ---- the intro: plates meet, the emblem lands ----------------------------------------------

engine::Task RandomThemeScreen::Step1() {
  auto twoFrames = engine::WaitFrames(2);
  co_await twoFrames;
  // The plates' pivots are on their inner edges, so x = -4 and 4 leaves 8 units between them at
  // the meeting point, and -140 and 140 leaves 280, enough for the 240-wide emblem. The squash
  // also pulls towards that inner edge.
  if (leftAvatar) SlideIn(&leftAvatar->node(), {-4, 66}, {-140, 66});
  if (rightAvatar) SlideIn(&rightAvatar->node(), {4, 66}, {140, 66});
  if (vsGO) {
    engine::Ref<RandomThemeScreen> self(this);
    // The plates take 0.5 s to meet and 0.25 s to squash, so the 0.76 s delay makes the emblem
    // grow just as they begin to part. The panel and names wait for it to reach full size.
    engine::Scale(vsGO.Get(), 1.1f, 0.25f).SetDelay(0.76f).OnComplete([self] {
      if (!self || !self->vsGO) return;
      engine::Scale(self->vsGO.Get(), 1.0f, 0.1f);
      if (self->avatarBg) engine::DoFade(*self->avatarBg, 1, 0.5f).SetEase(engine::Ease::Linear);
      if (self->leftName) engine::Scale(self->leftName.Get(), 1.0f, 0.5f);
      if (self->rightName) engine::Scale(self->rightName.Get(), 1.0f, 0.5f);
    });
  }
  auto toFlash = engine::WaitSeconds(0.75f);
  co_await toFlash;
  if (vsGO && vsFlash) vsFlash->Play(vsGO.Get(), false);
  auto toDraw = engine::WaitSeconds(0.25f);
  co_await toDraw;
  co_await RoutineRandomTheme();
}

// Starts both draws and returns at once, so Step1 finishes while they run. Each has its own
// handle, which is how StopDraws can reach them.
engine::Task RandomThemeScreen::RoutineRandomTheme() {
  if (randomThemeCorou.Valid()) StopCoroutine(randomThemeCorou);
  randomThemeCorou = StartCoroutine(RandomTheme());
  StartRandomOpponent();
  co_return;
}

// ---- the theme draw -------------------------------------------------------------------------

engine::Task RandomThemeScreen::RandomTheme() {
  const int n = static_cast<int>(items.size());
  if (n == 0) co_return;
  if (items[0]) {
    items[0]->node().SetActive(true);
    engine::Scale(&items[0]->node(), 1.0f, 0.25f);
  }
  auto grown = engine::WaitSeconds(0.25f);
  co_await grown;

  // The cards deal out from the first one to their places.
  std::vector<int> ids;
  float longest = 0;
  for (auto& card : items) {
    if (!card) continue;
    engine::Node* c = &card->node();
    c->SetActive(true);
    const Vec2 p = c->anchoredPosition();
    // Travel time grows with distance, at 300 units per 0.2 s, so the cards move at one average
    // speed. The tenth card is 832 across and 282 down from the first: about 878 units, or 0.59 s.
    // The longest time is what the draw waits for.
    const float t = std::sqrt(p.x * p.x + p.y * p.y) / 300.0f * 0.2f;
    longest = std::max(longest, t);
    engine::AnchorMove(c, {0, 0}, t);
    ids.push_back(card->id);
  }
  auto dealt = engine::WaitSeconds(longest);
  co_await dealt;

  // The shuffle reorders ids, not cards, so each id is mapped back to its place in items; -1 means
  // no card has it.
  auto indexOf = [this](int id) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] && items[i]->id == id) return static_cast<int>(i);
    return -1;
  };
  Extensions::Shuffle(ids, world().gameRandom);
  int at = indexOf(ids[0]);
  if (at >= 0) items[at]->ShowDark();
  auto hop = engine::WaitSeconds(kStep);
  co_await hop;
  // Each pass takes the highlight off the old card before lighting the next, so one card is lit at
  // a time. The first card stays lit for two steps, 0.3 s, because of the wait before the loop.
  for (size_t i = 1; i < ids.size(); ++i) {
    auto next = engine::WaitSeconds(kStep);
    co_await next;
    if (at >= 0) items[at]->HideDark();
    at = indexOf(ids[i]);
    if (at >= 0) items[at]->ShowDark();
    PlaySound("Random");
  }
  auto last = engine::WaitSeconds(kStep);
  co_await last;
  if (at >= 0) items[at]->HideDark();
  // The card the shuffle reached is just a fallback here: the highlight may jump to another card
  // chosen by the track target or the configured rates.
  const int final = GetFinalBackgroundIndex(at >= 0 ? at : 0);
  if (final >= 0 && final < n && items[final]) {
    items[final]->ShowDark();
    items[final]->HighlightDark();
    // The id is stored, not the index: in the shown layout, index 4 is theme 5.
    if (UIManager* ui = UIManager::Instance()) ui->themeId = items[final]->id;
  }
  PlaySound("Random");
  if (startBtn) engine::AnchorMove(&startBtn->node(), {0, 0}, 0.35f);

  auto wait = engine::WaitSeconds(kAutoStart);
  co_await wait;
  randomThemeCorou = {};  // this routine ends here: leaving must not stop it from inside
  OnClickStartButton();
}

int RandomThemeScreen::GetFinalBackgroundIndex(int sourceIndex) {
  UIManager* ui = UIManager::Instance();
  if (!ui) return sourceIndex;
  std::vector<int> ids;
  // An empty slot still adds a 0, keeping positions in ids equal to positions in items, since the
  // result is used as an index into items.
  for (auto& card : items) ids.push_back(card ? card->id : 0);
  try {
    return ThemeDraw::FinalIndex(ids, sourceIndex, ui->leaderboardTargetBg, ui->bgConfigData.data, world().gameRandom);
  } catch (const std::exception& e) {
    engine::log::Warn("RandomThemeScreen: the weighted theme failed ({}); the shuffle's card stands", e.what());
    return sourceIndex;
  }
}

// ---- the opponent draw ----------------------------------------------------------------------

void RandomThemeScreen::StartRandomOpponent() {
  opponents_.clear();
  for (auto& o : ThemeDraw::DrawOpponents(nameText, world().gameRandom)) opponents_.push_back({o.name, o.avatarId});
  // A draw still running is stopped first, so two routines never flip the same plate.
  if (opponentCorou_.Valid()) StopCoroutine(opponentCorou_);
  opponentCorou_ = StartCoroutine(RandomOpponent());
}

void RandomThemeScreen::ShowOpponent(int index) {
  const Pair& p = opponents_[index];
  // Stored before the plate check, so the rival is known even without a plate to show it on.
  opponentId = p.avatarId;
  opponentName = p.name;
  if (!rightAvatar) return;
  UIManager* ui = UIManager::Instance();
  engine::Ref<PKAvatarItem> plate = rightAvatar;
  if (ui && rightAvatar->myImg) {
    // The callback captures the plate rather than the screen and tests it, as the picture may
    // arrive after the plate is gone.
    ui->LoadCharacterAvatar(rightAvatar->myImg.Get(), opponentId, [plate] {
      if (plate && plate->questionGO) plate->questionGO->SetActive(false);
    });
    if (rightAvatar->questionGO) rightAvatar->questionGO->SetActive(false);
  }
  rightAvatar->ShowName(opponentName);
}

engine::Task RandomThemeScreen::RandomOpponent() {
  if (opponents_.empty()) co_return;
  ShowOpponent(0);
  // Seven hops of 0.15 s end after about 1.05 s. With ten cards the theme draw needs about 2.5 s
  // before Start slides in, so the rival is normally settled by then.
  for (size_t i = 1; i < opponents_.size(); ++i) {
    auto hop = engine::WaitSeconds(kStep);
    co_await hop;
    ShowOpponent(static_cast<int>(i));
    PlaySound("Random");
  }
  // Written after the last flip only, so the passing rivals never reach the coordinator.
  if (UIManager* ui = UIManager::Instance()) {
    ui->opponentAvatar = rightAvatar && rightAvatar->myImg ? rightAvatar->myImg->sprite : nullptr;
    ui->opponentName = opponentName;
  }
}

// ---- leaving --------------------------------------------------------------------------------

void RandomThemeScreen::StopDraws() {
  // Step1 is included because, left running, it would start both draws after the screen was left.
  // Handles are cleared so a second call finds nothing to stop.
  for (engine::RoutineHandle* h : {&step1_, &randomThemeCorou, &opponentCorou_})
    if (h->Valid()) {
      StopCoroutine(*h);
      *h = {};
    }
}

void RandomThemeScreen::OnClickStartButton() {
  // Start and the timeout both arrive here; the flag keeps the battle screen from being spawned
  // twice, until Show resets it.
  if (leaving_) return;
  leaving_ = true;
  StopDraws();
  if (startBtn) startBtn->interactable = false;
  if (UIManager* ui = UIManager::Instance()) ui->SpawnPKScreen();
}

}  // namespace CoreUI

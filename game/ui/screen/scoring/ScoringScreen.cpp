/*
 * Plays out one battle's verdict. Show resets the stage, the end of battleInfo's countdown calls
 * StartDolls, and CalculatePoint fixes both scores before the first judge moves; from then on the
 * Timeline coroutine only presents a settled result. It sends the sparkles off, starts the
 * counters and hands over to the result screen. timeline_ holds the running coroutine, and both
 * Show and CalculatePoint stop an old one so that two verdicts cannot overlap.
 */
#include "game/ui/screen/scoring/ScoringScreen.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "game/character/CharacterController.h"
#include "game/extensions/Extensions.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/sound/SoundManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/scoring/BattleCommentsController.h"
#include "game/ui/screen/scoring/BattleInfoUIController.h"
#include "game/ui/screen/scoring/BattlePointUIController.h"
#include "game/ui/screen/scoring/CountdownOpponent.h"
#include "game/ui/screen/scoring/GradingVFXMovement.h"
#include "game/ui/screen/scoring/ScoringBonusTextEffect.h"

namespace CoreUI {

namespace {

// Counting runs from 3.0 s to 6.25 s of the timeline, which leaves 2.75 s to read the totals
// before the verdict.
constexpr float kCountTime = 3.25f;

}  // namespace

void ScoringScreen::Awake() {
  engine::Ref<ScoringScreen> self(this);
  if (battleInfo)
    battleInfo->onCountdownEnd = [self] {
      if (self) self->StartDolls();
    };
}

// ---- opening --------------------------------------------------------------------------------

void ScoringScreen::Show(int bonusPoint) {
  HideNativeAds();
  bonusPlayerPoint = bonusPoint;
  UIManager* ui = UIManager::Instance();
  const float width = ui ? ui->UI_Width : 1080, height = ui ? ui->UI_Height : 1920;
  if (battleInfo) battleInfo->Init();
  // At height 1920 this gives about 460. The feed is then moved down by its own height, which puts
  // it just below the bottom edge until CalculatePoint slides it up.
  commectsHei = height * 0.156f + 160;
  if (commentsRect) {
    engine::KillTweensOf(world(), commentsRect.Get());
    commentsRect->SetSizeDelta({width, commectsHei});
    commentsRect->SetAnchoredPosition({0, -commectsHei});
    commentsRect->SetActive(true);
  }
  if (emojiVfx) emojiVfx->Stop();
  for (auto* side : {&leftGrading, &rightGrading})
    for (auto& g : *side)
      if (g) g->Hide();
  if (ui) ui->SetPlayerPosInScoring();
  if (leftGradingVFX) leftGradingVFX->Stop();
  if (rightGradingVFX) rightGradingVFX->Stop();
  // Empty lists tell ScoringBonusTextEffect to shuffle afresh and reset its four indexes for this
  // battle.
  fakeBonusScores.clear();
  fakeBonusTexts.clear();
  for (auto* pop : {playerScoringEff.Get(), opponentScoringEff.Get()})
    if (pop) pop->node().SetActive(false);
  // A timeline left from an earlier battle would otherwise hand over in the middle of this one.
  if (timeline_.Valid()) StopCoroutine(timeline_);
  timeline_ = {};
  node().SetActive(true);
  if (ui) ui->ReloadBanner();
}

void ScoringScreen::HideNativeAds() {
  if (immersiveAd) immersiveAd->SetActive(false);
}

// Runs when the comment feed has finished sliding in, and shows the ad only with both flags set.
void ScoringScreen::CheckShowNativeAd() {
  if (!immersiveAd) return;
  if (!(OmbrelSDK::OB_Data::GetBoolData("show_native_admob") && OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads")))
    return;
  if (UIManager* ui = UIManager::Instance()) ui->SetHighestParent(immersiveAd.Get());
  immersiveAd->SetActive(true);
}

// ---- the countdown's end: names, dolls, and the scoring ------------------------------------

void ScoringScreen::StartDolls() {
  UIManager* ui = UIManager::Instance();
  if (battleInfo && battleInfo->emergeVfx) {
    if (ui) ui->SetHighestParent(&battleInfo->emergeVfx->node());
    battleInfo->emergeVfx->Play(nullptr, false, false);
  }
  CalculatePoint();
  if (battleInfo) {
    if (battleInfo->countdown) battleInfo->countdown->node().SetActive(false);
    if (battleInfo->playerPoint) battleInfo->playerPoint->InitEffect(-20, 0);
    if (battleInfo->opponentPoint) battleInfo->opponentPoint->InitEffect(35, 0);
    auto* db = DataCore::DataBaseManager::Instance();
    battleInfo->ShowPlayerName(db ? db->GetDisplayName() : std::string());
    battleInfo->ShowOpponentName(ui ? ui->opponentName : std::string());
  }
  // Scores, names and the timeline are already under way here; without a UI manager this skips
  // only the dolls' entrance.
  if (!ui) return;
  // The two dolls never play the same animation.
  auto animations = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
  // Draws an id and removes it: if the player gets 2, the rival chooses from 1 and 3. visualRandom
  // is used, so this pick does not advance gameRandom, which rolls the scores.
  auto take = [this, animations] {
    const int at = world().visualRandom.Range(0, static_cast<int>(animations->size()));
    const int id = (*animations)[at];
    animations->erase(animations->begin() + at);
    return id;
  };
  const int playerAnimation = take();
  const int opponentAnimation = take();
  // 0.26 s matches the 0.25 s growth of the rival's doll, so both animations start nearly
  // together.
  ui->StartDelayAction(0.26f, [playerAnimation] {
    if (UIManager* u = UIManager::Instance()) u->ChangeAnimation(playerAnimation, false, true);
  });
  if (ui->opponent) {
    engine::Node* n = &ui->opponent->node();
    n->SetLocalPosition({ui->GetMulPosInBattle() * 1.7f, -3.81f, -5});
    n->SetLocalScale(0.1f);
    engine::Ref<SimpleDoll::CharacterController> doll = ui->opponent;
    engine::Scale(n, 0.29f, 0.25f).OnComplete([doll, opponentAnimation] {
      if (doll) doll->ChangeAnimation(opponentAnimation, false, true);
    });
  }
}

// Leaves scores alone but advances gameRandom, so a call before CalculatePoint changes what that
// draws.
int ScoringScreen::RandomOpponentPoint() { return ScoreDraw::OpponentPoint(world().gameRandom); }

void ScoringScreen::CalculatePoint() {
  scores = ScoreDraw::Draw(bonusPlayerPoint, world().gameRandom);
  engine::log::Info("scoring: the look scores {} (bonus {}), the rival {}: {}", scores.player, bonusPlayerPoint,
                    scores.opponent, scores.PlayerWins() ? "a win" : "a loss");
  if (comments) comments->Show();
  if (emojiVfx) emojiVfx->Play(nullptr, true);
  if (commentsRect) {
    engine::Ref<ScoringScreen> self(this);
    engine::AnchorMove(commentsRect.Get(), {0, 0}, 0.5f).SetEase(engine::Ease::InOutSine).OnComplete([self] {
      if (self) self->CheckShowNativeAd();
    });
  }
  if (timeline_.Valid()) StopCoroutine(timeline_);
  timeline_ = StartCoroutine(Timeline());
}

// Counted from its start: the sparkles are launched at 0.51 s, just after the feed's 0.5 s slide,
// the counters start at 3.0 s and the verdict falls at 9.0 s.
engine::Task ScoringScreen::Timeline() {
  auto toJudges = engine::WaitSeconds(0.51f);
  co_await toJudges;
  GradingEffect(1);
  auto toCounting = engine::WaitSeconds(3.0f - 0.51f);
  co_await toCounting;
  if (battleInfo) {
    battleInfo->StartChangingPlayerPoint(kCountTime, 0, scores.player);
    battleInfo->StartChangingOpponentPoint(kCountTime, 0, scores.opponent);
  }
  auto toVerdict = engine::WaitSeconds(6.0f);
  co_await toVerdict;
  // Cleared before the hand-over, so a Show reached from there does not stop the coroutine that is
  // still running.
  timeline_ = {};
  if (scores.PlayerWins()) PlayerWin();
  else OpponentWin();
}

// ---- judges ---------------------------------------------------------------------------------

engine::Vec2 ScoringScreen::InEffectsLayer(engine::Node* anchor) {
  // Translates an anchor's place into effectsRect coordinates by parking tempRect on the anchor
  // and then reparenting it with its world position kept. A missing node gives {0, 0}.
  if (!tempRect || !effectsRect || !anchor) return {0, 0};
  engine::Node* t = tempRect.Get();
  t->SetParent(anchor, false);
  t->SetAnchoredPosition({0, 0});
  t->SetParent(effectsRect.Get(), true);
  return t->anchoredPosition();
}

// With duration 1, left judge i triggers PlayGradingVFX i + 2.35 s after this call, so three
// judges give bursts at 2.35, 3.35 and 4.35 s. The right sparkle of the same index flies at the
// same time with a mirrored turn. Only the left ones carry the callback, since PlayGradingVFX
// serves both sides and would otherwise run twice a round.
void ScoringScreen::GradingEffect(float duration) {
  const engine::Vec2 playerPlate = InEffectsLayer(leftPointRect.Get());
  const engine::Vec2 opponentPlate = InEffectsLayer(rightPointRect.Get());
  engine::Ref<ScoringScreen> self(this);
  for (size_t i = 0; i < leftGradingParent.size() && i < leftGrading.size(); ++i) {
    if (!leftGrading[i]) continue;
    leftGrading[i]->Init(InEffectsLayer(leftGradingParent[i].Get()), playerPlate, duration, i % 2 == 0 ? -180.f : 180.f,
                         static_cast<float>(i), [self] {
                           if (self) self->PlayGradingVFX();
                         });
  }
  for (size_t i = 0; i < rightGradingParent.size() && i < rightGrading.size(); ++i) {
    if (!rightGrading[i]) continue;
    rightGrading[i]->Init(InEffectsLayer(rightGradingParent[i].Get()), opponentPlate, duration,
                          i % 2 == 0 ? 180.f : -180.f, static_cast<float>(i), {});
  }
}

void ScoringScreen::PlayGradingVFX() {
  if (auto* s = CoreSound::SoundManager::Instance()) s->PlaySound("Grading");
  for (SingleVFXController* burst : {leftGradingVFX.Get(), rightGradingVFX.Get()})
    if (burst) {
      burst->Stop();
      burst->Play(nullptr, false);
    }
  if (battleInfo) battleInfo->ScaleUpPointText();
  ScoringBonusTextEffect();
}

void ScoringScreen::ScoringBonusTextEffect() {
  // First round of the battle. The player reads scores 0, 1, 2 and the rival 2, 3, 4; with four
  // captions they read 0, 1, 2 and 1, 2, 3. The fixed offset keeps the two pop-ups of a round on
  // different entries. These numbers are for show and do not enter scores.
  if (fakeBonusScores.empty()) {
    fakeBonusScores = bonusScores;
    Extensions::Shuffle(fakeBonusScores, world().visualRandom);
    plFakeScoreId = 0;
    opFakeScoreId = 5 - 3;
    fakeBonusTexts = bonusTexts;
    Extensions::Shuffle(fakeBonusTexts, world().visualRandom);
    plFakeTextId = 0;
    opFakeTextId = static_cast<int>(fakeBonusTexts.size()) - 3;
  }
  // An index outside the list yields 0 or an empty sprite, which covers a fourth round, when the
  // rival's score index reaches 5, and a short caption list.
  auto at = [](const auto& list, int i) {
    using T = typename std::decay_t<decltype(list)>::value_type;
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : T{};
  };
  if (playerScoringEff) playerScoringEff->Show(at(fakeBonusTexts, plFakeTextId), at(fakeBonusScores, plFakeScoreId));
  if (opponentScoringEff)
    opponentScoringEff->Show(at(fakeBonusTexts, opFakeTextId), at(fakeBonusScores, opFakeScoreId));
  ++plFakeScoreId;
  ++opFakeScoreId;
  ++plFakeTextId;
  ++opFakeTextId;
}

// ---- the verdict ----------------------------------------------------------------------------

void ScoringScreen::HandOver(bool isWin) {
  // These nodes may have been handed to SetHighestParent during the battle; they come back under
  // this screen, keeping their place on view, before the result screen is spawned.
  for (engine::Node* n : {immersiveAd.Get(), playerScoringEff ? &playerScoringEff->node() : nullptr,
                          opponentScoringEff ? &opponentScoringEff->node() : nullptr})
    if (n) n->SetParent(&node(), true);
  if (battleInfo) battleInfo->ReturnDecorations();
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  if (isWin) ui->SetWinBG();
  else ui->SetLoseBG();
  ui->SpawnPKCompletedScreen(isWin);
}

void ScoringScreen::PlayerWin() { HandOver(true); }
void ScoringScreen::OpponentWin() { HandOver(false); }

}  // namespace CoreUI

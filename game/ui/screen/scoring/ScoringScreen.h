#pragma once
// The verdict of a battle: both dolls side by side, a countdown while the rival is awaited, the
// two scores drawn, judges' sparkles flying to the plates with +N pop-ups, a feed of comments,
// both counters counting up, and the winner sent on to the result screen 12.5 s after opening.
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "game/ui/screen/scoring/ScoreDraw.h"

namespace engine {
class Node;
}

namespace CoreUI {

class BattleCommentsController;
class BattleInfoUIController;
class GradingVFXMovement;
class ListVFXController;
class ScoringBonusTextEffect;
class SingleVFXController;

class ScoringScreen : public engine::Component {
 public:
  // ---- set by the layout ----
  engine::Ref<BattleInfoUIController> battleInfo;
  engine::Ref<BattleCommentsController> comments;
  engine::Ref<engine::Node> commentsRect;
  engine::Ref<ListVFXController> emojiVfx;
  std::vector<engine::Ref<GradingVFXMovement>> leftGrading, rightGrading;
  engine::Ref<engine::Node> tempRect, effectsRect;
  std::vector<engine::Ref<engine::Node>> leftGradingParent, rightGradingParent;
  engine::Ref<engine::Node> leftPointRect, rightPointRect;
  engine::Ref<SingleVFXController> leftGradingVFX, rightGradingVFX;
  engine::Ref<CoreUI::ScoringBonusTextEffect> playerScoringEff, opponentScoringEff;
  std::vector<engine::SpritePtr> bonusTexts;
  engine::Ref<engine::Node> immersiveAd;

  // ---- one battle ----
  int bonusPlayerPoint = 0;
  const std::vector<int> bonusScores{25, 46, 62, 71, 80};
  std::vector<int> fakeBonusScores;
  std::vector<engine::SpritePtr> fakeBonusTexts;
  int plFakeScoreId = 0, opFakeScoreId = 0, plFakeTextId = 0, opFakeTextId = 0;
  float commectsHei = 0;
  ScoreDraw::Scores scores;

  void Show(int bonusPoint);
  void CalculatePoint();
  int RandomOpponentPoint();
  void GradingEffect(float duration);
  void PlayGradingVFX();
  void ScoringBonusTextEffect();  // the next pair of +N pop-ups
  void PlayerWin();
  void OpponentWin();

 protected:
  void Awake() override;

 private:
  void CheckShowNativeAd();
  void HideNativeAds();
  void StartDolls();
  engine::Task Timeline();
  engine::Vec2 InEffectsLayer(engine::Node* anchor);
  void HandOver(bool isWin);
  engine::RoutineHandle timeline_;
};

// The scoring screen's layout, registered under "scoringScr".
engine::Node* BuildScoringScreen(engine::Node* parent);

}  // namespace CoreUI

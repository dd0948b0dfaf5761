/*
 * Plays one pop-up through chained tweens: Show resets the node and starts ScaleUp, whose
 * completion starts ScaleDown, whose completion deactivates the node. The callbacks hold a Ref and
 * check it, so they do nothing once the component is gone.
 */
#include "game/ui/screen/scoring/ScoringBonusTextEffect.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

void ScoringBonusTextEffect::Show(engine::SpritePtr caption, int score) {
  engine::World& w = world();
  // A pop-up shown again before the last one ended must drop the old tweens, or the earlier shrink
  // would fight the new growth and its completion would hide the node.
  engine::KillTweensOf(w, &node());
  if (myCanvasGroup) engine::KillTweensOf(w, myCanvasGroup.Get());
  if (myImg) myImg->sprite = std::move(caption);
  const std::string text = "+" + std::to_string(score);
  for (engine::Text* t : {scoreTxt1.Get(), scoreTxt2.Get()})
    if (t) t->SetText(text);
  node().SetLocalScale(0.0f);
  node().SetLocalEulerAngles({0, 0, -5});
  if (myCanvasGroup) myCanvasGroup->alpha = 0.25f;
  node().SetActive(true);
  if (UIManager* ui = UIManager::Instance()) ui->SetHighestParent(&node());
  ScaleUp();
}

void ScoringBonusTextEffect::ScaleUp() {
  engine::Ref<ScoringBonusTextEffect> self(this);
  engine::Scale(&node(), 1.0f, duration).OnComplete([self] {
    if (self) self->ScaleDown();
  });
  // At duration 0.6 the turn lasts 1.02 s while growth and hold end at 0.85 s, so the tilt is
  // still moving as shrinking begins.
  engine::Rotate(&node(), {0, 0, 5}, 1.7f * duration).SetEase(engine::Ease::OutQuad);
  if (myCanvasGroup) engine::DoFade(*myCanvasGroup, 1, duration).SetEase(engine::Ease::Linear);
}

void ScoringBonusTextEffect::ScaleDown() {
  engine::Ref<ScoringBonusTextEffect> self(this);
  engine::Scale(&node(), 0.0f, 0.7f * duration).SetDelay(0.25f).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (self) self->node().SetActive(false);
  });
  if (myCanvasGroup) engine::DoFade(*myCanvasGroup, 0.25f, 0.7f * duration).SetDelay(0.25f).SetEase(engine::Ease::Linear);
}

}  // namespace CoreUI

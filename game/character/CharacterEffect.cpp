#include "game/character/CharacterEffect.h"

#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"

namespace SimpleDoll {

namespace {
void RestartParticles(engine::Node& root) {
  std::vector<engine::Node*> stack{&root};
  while (!stack.empty()) {
    engine::Node* n = stack.back();
    stack.pop_back();
    if (auto* ps = n->GetComponent<engine::ParticleSystem>()) {
      ps->Stop(true);
      ps->Play();
    }
    for (auto& ch : n->children()) stack.push_back(ch.get());
  }
}
}  // namespace

void CharacterEffect::Start() {
  for (auto& e : effects)
    if (engine::Node* n = e.Get()) n->SetActive(false);
}

engine::Task CharacterEffect::HideLater(int index) {
  auto wait = engine::WaitSeconds(4.0f);
  co_await wait;
  if (engine::Node* n = effects[static_cast<size_t>(index)].Get()) n->SetActive(false);
}

engine::Task CharacterEffect::Travel(int index) {
  engine::Node* path = effects[static_cast<size_t>(index)].Get();
  engine::Node* sparkle = (index == static_cast<int>(EFFECT_CHARACTER::VFX_BG) ? bg : fire).Get();
  if (!path || !sparkle || path->ChildCount() == 0) co_return;
  auto wait = engine::EndOfFrame();
  co_await wait;
  if (!path->IsAlive() || !sparkle->IsAlive()) co_return;
  sparkle->SetActive(true);
  std::vector<engine::Vec3> points;
  for (auto& ch : path->children()) points.push_back(ch->WorldPosition());
  RestartParticles(*sparkle);
  engine::KillTweensOf(world(), sparkle);
  engine::PathMove(sparkle, points, timeEffect[static_cast<size_t>(index - 4)], false, 10).SetEase(engine::Ease::Linear);
}

void CharacterEffect::PlayEffect(EFFECT_CHARACTER effectType) {
  const int i = static_cast<int>(effectType);
  if (i < 0 || i >= kCount) return;
  if (i <= 3) {
    engine::Node* e = effects[static_cast<size_t>(i)].Get();
    if (!e) return;
    e->SetActive(true);
    RestartParticles(*e);
    StopCoroutine(listCorountineEffect[static_cast<size_t>(i)]);
    listCorountineEffect[static_cast<size_t>(i)] = StartCoroutine(HideLater(i));
    return;
  }
  engine::Node* path = effects[static_cast<size_t>(i)].Get();
  engine::Node* sparkle = (effectType == EFFECT_CHARACTER::VFX_BG ? bg : fire).Get();
  if (!path || !sparkle || path->ChildCount() == 0) return;
  sparkle->SetActive(false);
  sparkle->SetWorldPosition(path->Child(0)->WorldPosition());
  StartCoroutine(Travel(i));
}

}  // namespace SimpleDoll

#include "game/ui/screen/themes/BattleVfx.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

namespace {

struct Burst {
  const char* picture;
  int count;
  engine::FloatRange speed, size;
  engine::Color tint;
};

engine::ParticleSystem* AddBurst(engine::Node* parent, const Burst& b) {
  engine::Node* sys = parent->AddChild(b.picture);
  auto* ps = sys->AddComponent<engine::ParticleSystem>();
  ps->playOnEnable = false;
  ps->looping = false;
  ps->duration = 0.8f;
  ps->rate = 0;
  ps->bursts = {{0, b.count}};
  ps->lifetime = {0.45f, 0.9f};
  ps->startSpeed = b.speed;
  ps->startSize = b.size;
  ps->startRotation = {-45, 45};
  ps->angularVelocity = {-220, 220};
  ps->drag = 3;
  ps->shape.kind = engine::EmitterShape::Kind::Circle;
  ps->shape.radius = 40;
  ps->sizeOverLifetime = engine::LifetimeCurve::Linear(1, 0.15f);
  ps->colorOverLifetime = {{{0, engine::Color::White()}, {0.6f, b.tint}, {1, b.tint.WithAlpha(0)}}};
  ps->sprite = kit::Picture(parent->world(), b.picture);
  return ps;
}

}  // namespace

SingleVFXController* BuildBattleFlash(engine::Node* parent, const char* name) {
  engine::Node* n = parent->AddChild(name);
  auto* vfx = n->AddComponent<SingleVFXController>();
  vfx->ps = AddBurst(n, {"UI/sparkle.png", 18, {300, 700}, {30, 60}, engine::Color::FromHex("#FFE08A")});
  n->SetActive(false);
  return vfx;
}

TripleVFXController* BuildLandingBurst(engine::Node* parent, const char* name) {
  engine::Node* n = parent->AddChild(name);
  auto* vfx = n->AddComponent<TripleVFXController>();
  vfx->ps1 = AddBurst(n, {"UI/sparkle.png", 12, {250, 600}, {26, 50}, engine::Color::White()});
  vfx->ps2 = AddBurst(n, {"UI/fly_heart.png", 6, {200, 450}, {36, 56}, engine::Color::FromHex("#FF6FA5")});
  vfx->ps3 = AddBurst(n, {"UI/star.png", 5, {180, 420}, {34, 54}, engine::Color::FromHex("#FFC94D")});
  n->SetActive(false);
  return vfx;
}

}  // namespace CoreUI

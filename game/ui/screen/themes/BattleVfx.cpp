/*
 * Builds particle effects in code. The burst and shower builders create a named node with a VFX
 * controller, attach its particle systems and return it inactive, to be started through that
 * controller; AddGradingTrail instead adds a bare system to a node the caller owns. None of the
 * systems starts on activation alone.
 */
#include "game/ui/screen/themes/BattleVfx.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

namespace {

// Holds what differs between bursts; AddBurst fixes the rest, such as lifetime, spin and drag. It
// is filled by position, so the field order matters.
struct Burst {
  const char* picture;
  int count;
  engine::FloatRange speed, size;
  engine::Color tint;
};

engine::ParticleSystem* AddBurst(engine::Node* parent, const Burst& b) {
  engine::Node* sys = parent->AddChild(b.picture);
  auto* ps = sys->AddComponent<engine::ParticleSystem>();
  // Activating the node must not fire the burst; playback is left to the controller that holds the
  // system.
  ps->playOnEnable = false;
  ps->looping = false;
  ps->duration = 0.8f;
  // No steady stream: all b.count particles leave at time 0.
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
  // Born white, fully tinted at 60 % of life, then faded to nothing.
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

DoubleVFXController* BuildEmergeBurst(engine::Node* parent, const char* name) {
  engine::Node* n = parent->AddChild(name);
  auto* vfx = n->AddComponent<DoubleVFXController>();
  vfx->ps1 = AddBurst(n, {"UI/sparkle.png", 20, {300, 800}, {28, 56}, engine::Color::White()});
  vfx->ps2 = AddBurst(n, {"UI/star.png", 8, {250, 600}, {40, 70}, engine::Color::FromHex("#FFC94D")});
  n->SetActive(false);
  return vfx;
}

ListVFXController* BuildEmojiShower(engine::Node* parent, const char* name) {
  engine::Node* n = parent->AddChild(name);
  // Held to the top edge; each emitter sits 40 above it, and direction -90 sends the icons down
  // into view.
  n->SetAnchors({0.5f, 1}, {0.5f, 1});
  auto* vfx = n->AddComponent<ListVFXController>();
  for (const char* icon : {"UI/Icons/heart_eyes.png", "UI/Icons/heart.png", "UI/Icons/clap.png"}) {
    engine::Node* sys = n->AddChild(icon);
    sys->SetAnchoredPosition({0, 40});
    auto* ps = sys->AddComponent<engine::ParticleSystem>();
    ps->playOnEnable = false;
    ps->duration = 2;
    // At 1.6 a second and at most 7 s of life, about 11 can be alive, well under the cap of 24.
    ps->rate = 1.6f;
    ps->maxParticles = 24;
    ps->lifetime = {5, 7};
    ps->startSpeed = {220, 340};
    ps->startSize = {44, 70};
    ps->startRotation = {-25, 25};
    ps->angularVelocity = {-30, 30};
    ps->shape.kind = engine::EmitterShape::Kind::Box;
    // A little wider than the 1080 layout, so icons also fall at the edges.
    ps->shape.boxSize = {1100, 10};
    ps->shape.direction = -90;
    ps->colorOverLifetime = {{{0, engine::Color::White().WithAlpha(0)}, {0.1f, engine::Color::White()},
                              {0.8f, engine::Color::White()}, {1, engine::Color::White().WithAlpha(0)}}};
    ps->sprite = kit::Picture(parent->world(), icon);
    vfx->ps.push_back(ps);
  }
  n->SetActive(false);
  return vfx;
}

engine::ParticleSystem* AddGradingTrail(engine::Node* node) {
  engine::Node* sys = node->AddChild("trail");
  auto* ps = sys->AddComponent<engine::ParticleSystem>();
  ps->playOnEnable = false;
  // GradingVFXMovement::Init sets looping, so the trail lasts through the wait and the flight,
  // beyond this one second.
  ps->duration = 1;
  ps->rate = 28;
  ps->maxParticles = 80;
  ps->lifetime = {0.35f, 0.7f};
  ps->startSpeed = {20, 80};
  ps->startSize = {22, 44};
  ps->angularVelocity = {-180, 180};
  ps->shape.kind = engine::EmitterShape::Kind::Circle;
  ps->shape.radius = 18;
  // Particles stay where they were emitted while the node flies on, which makes the trail; in
  // local space they would travel with it.
  ps->space = engine::SimulationSpace::World;
  ps->sizeOverLifetime = engine::LifetimeCurve::Linear(1, 0.1f);
  ps->colorOverLifetime = {{{0, engine::Color::White()}, {0.5f, engine::Color::FromHex("#FFE08A")},
                            {1, engine::Color::FromHex("#FF6FA5").WithAlpha(0)}}};
  ps->sprite = kit::Picture(node->world(), "UI/sparkle.png");
  return ps;
}

}  // namespace CoreUI

/*
 * Builds the doll's effect nodes and plays them on request. Build makes a child tree holding the
 * bursts, the paths and two travelling sparkles, and hides all but the paths' own points.
 * PlayEffect then takes one of two routes: a burst is shown, restarted and given a HideLater
 * timer, while a path only places its sparkle and leaves the movement to Travel at the end of the
 * frame. Five body paths share one sparkle and a single coroutine handle serves every travel, so
 * PlayEffect cancels older work before starting new work.
 */
#include "game/character/CharacterEffect.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "game/ui/kit/UiKit.h"

namespace SimpleDoll {

namespace {

// Walks the node and all its descendants with an explicit stack, so one call restarts each emitter
// of a grouped effect. The visiting order carries no meaning.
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

// The background path has a sparkle of its own and any other index gets the shared one. The result
// can be null, so both callers test it.
engine::Node* SparkleFor(const CharacterEffect& fx, int index) {
  return (index == static_cast<int>(EFFECT_CHARACTER::VFX_BG) ? fx.bg : fx.fire).Get();
}

}  // namespace

void CharacterEffect::Start() {
  listCorountineEffect.fill({});
  for (auto& e : effects)
    if (engine::Node* n = e.Get()) n->SetActive(false);
}

// Accepts only burst indexes, 0 to 3, as PlayEffect starts it. The node is looked up after the
// wait, not before, because four seconds are long enough for it to have gone.
engine::Task CharacterEffect::HideLater(int index) {
  auto wait = engine::WaitSeconds(kBurstSeconds);
  co_await wait;
  if (engine::Node* n = effects[static_cast<size_t>(index)].Get()) n->SetActive(false);
  // Clearing the slot marks that no timer is pending for this burst.
  listCorountineEffect[static_cast<size_t>(index)] = {};
}

// Second half of a path effect. Everything PlayEffect checked is fetched and checked again, since
// the nodes may have changed by the end of the frame.
engine::Task CharacterEffect::Travel(int index) {
  auto wait = engine::EndOfFrame();
  co_await wait;
  engine::Node* path = effects[static_cast<size_t>(index)].Get();
  engine::Node* sparkle = SparkleFor(*this, index);
  if (!path || !sparkle || path->ChildCount() == 0) co_return;
  sparkle->SetActive(true);
  std::vector<engine::Vec3> points;
  points.reserve(path->ChildCount());
  // World positions are copied once, here. The tween gets plain coordinates, so a doll that moves
  // during the travel does not take the route with it.
  for (auto& ch : path->children()) points.push_back(ch->WorldPosition());
  RestartParticles(*sparkle);
  engine::KillTweensOf(world(), sparkle);
  // The time table starts at effect value 4: VFX_HEAD (4) reads entry 0 and VFX_BG (9) reads entry
  // 5. An index below 4 would read outside it.
  engine::PathMove(sparkle, std::move(points), timeEffect[static_cast<size_t>(index - 4)], false, 10)
      .SetEase(engine::Ease::Linear);
}

void CharacterEffect::PlayEffect(EFFECT_CHARACTER effectType) {
  const int i = static_cast<int>(effectType);
  // The value is used directly as an array index, so anything outside 0 to 9 is dropped first.
  if (i < 0 || i >= kCount) return;
  // NONE passes through here too; its node is an empty group, so nothing is drawn.
  if (i <= 3) {
    engine::Node* e = effects[static_cast<size_t>(i)].Get();
    if (!e) return;
    e->SetActive(true);
    RestartParticles(*e);
    // Without this stop, a burst played at 0 s and again at 3 s would be hidden by the first timer
    // at 4 s. With it, the burst stays until 7 s.
    StopCoroutine(listCorountineEffect[static_cast<size_t>(i)]);
    listCorountineEffect[static_cast<size_t>(i)] = StartCoroutine(HideLater(i));
    return;
  }
  engine::Node* path = effects[static_cast<size_t>(i)].Get();
  engine::Node* sparkle = SparkleFor(*this, i);
  // Leaving before anything is cancelled means a request that cannot run does not disturb a travel
  // already under way.
  if (!path || !sparkle || path->ChildCount() == 0) return;
  // A travel still waiting for its frame end gives way to this one: the newest path wins.
  StopCoroutine(travel_);
  // Stopping the coroutine only catches a travel that has not begun moving. One already moving is
  // a tween on the sparkle and has to be ended separately. Only this sparkle's tweens go, so a
  // background travel and a body travel can overlap.
  engine::KillTweensOf(world(), sparkle);
  // Hidden before the jump to the first point, so the sparkle is not seen leaping from where the
  // last path left it. Travel shows it again.
  sparkle->SetActive(false);
  sparkle->SetWorldPosition(path->Child(0)->WorldPosition());
  travel_ = StartCoroutine(Travel(i));
}

// ---- the effect objects ------------------------------------------------------------------

namespace {

using engine::Burst;
using engine::Color;
using engine::EmitterShape;
using engine::ParticleSystem;
using engine::Vec2;
using engine::Vec3;

const Color kGold = Color::FromHex("#FFC94D"), kRose = Color::FromHex("#FF6FA5"),
            kButter = Color::FromHex("#FFF1B8"), kBlush = Color::FromHex("#FFD6E0"),
            kLilac = Color::FromHex("#E4D4FF"), kWhite = Color::White();

struct Pictures {
  engine::SpritePtr sparkle, star, heart;
};

// Fades in fast, holds, fades out; sizes pop up then shrink.
void SoftLife(ParticleSystem& p) {
  // Key times are fractions of a particle's life: one living 1 s is opaque from 0.12 s to 0.7 s.
  p.colorOverLifetime.keys = {{0, kWhite.WithAlpha(0)}, {0.12f, kWhite}, {0.7f, kWhite}, {1, kWhite.WithAlpha(0)}};
  p.sizeOverLifetime.keys = {{0, 0.3f}, {0.2f, 1.1f}, {0.5f, 1}, {1, 0.2f}};
}

// Common base for every emitter: plays once, with no rate and no bursts. It emits nothing until
// the caller sets one of them.
ParticleSystem* Emitter(engine::Node* parent, const char* name, Vec3 at, const engine::SpritePtr& sprite) {
  engine::Node* n = parent->AddChild(name);
  n->SetSizeDelta({0, 0});
  n->SetLocalPosition(at);
  auto* p = n->AddComponent<ParticleSystem>();
  p->sprite = sprite;
  p->roundDots = true;
  p->looping = false;
  p->rate = 0;
  SoftLife(*p);
  return p;
}

engine::Node* Group(engine::Node* parent, const char* name) {
  engine::Node* n = parent->AddChild(name);
  n->SetSizeDelta({0, 0});
  return n;
}

// Sparkles and stars bursting out of the whole figure, hearts drifting up.
engine::Node* BuildAppearance(engine::Node* root, const Pictures& pic) {
  engine::Node* fx = Group(root, "fx_Appearance");
  auto* sparkles = Emitter(fx, "sparkles", {0, 6.0f, 0}, pic.sparkle);
  sparkles->duration = 1.2f;
  // Both bursts together make 54 particles, below the limit of 80 set further down.
  sparkles->bursts = {{0, 36}, {0.35f, 18}};
  sparkles->shape.kind = EmitterShape::Kind::Box;
  sparkles->shape.boxSize = {4.0f, 11.0f};
  sparkles->shape.direction = 90;
  sparkles->startSpeed = {0.2f, 1.2f};
  sparkles->startSize = {0.45f, 0.95f};
  sparkles->lifetime = {0.7f, 1.4f};
  sparkles->angularVelocity = {-90, 90};
  sparkles->startColor = {kButter, kGold};
  sparkles->maxParticles = 80;

  auto* stars = Emitter(fx, "stars", {0, 6.5f, 0}, pic.star);
  stars->duration = 1.2f;
  stars->bursts = {{0.05f, 10}};
  stars->shape.kind = EmitterShape::Kind::Circle;
  stars->shape.radius = 1.5f;
  stars->startSpeed = {2.0f, 4.0f};
  stars->drag = 1.6f;
  stars->startSize = {0.3f, 0.55f};
  stars->lifetime = {0.9f, 1.3f};
  stars->startRotation = {-30, 30};
  stars->angularVelocity = {-120, 120};
  stars->startColor = {kGold, kButter};

  auto* hearts = Emitter(fx, "hearts", {0, 3.0f, 0}, pic.heart);
  hearts->duration = 1.5f;
  // The last hearts start at 0.45 s and live at most 1.6 s, so they are gone by about 2.05 s, well
  // before kBurstSeconds hides the effect. Longer times here must stay within that limit.
  hearts->bursts = {{0.15f, 4}, {0.45f, 4}};
  hearts->shape.kind = EmitterShape::Kind::Box;
  hearts->shape.boxSize = {3.6f, 2.0f};
  hearts->shape.direction = 90;
  hearts->startSpeed = {1.5f, 2.6f};
  hearts->startSize = {0.4f, 0.6f};
  hearts->lifetime = {1.2f, 1.6f};
  hearts->startColor = {kRose, kBlush};
  return fx;
}

// A ring of sparkles flashing out around the upper body as the view zooms.
engine::Node* BuildZoom(engine::Node* root, const Pictures& pic) {
  engine::Node* fx = Group(root, "fx_ZoomInOut");
  auto* ring = Emitter(fx, "ring", {0, 7.5f, 0}, pic.sparkle);
  ring->duration = 0.6f;
  ring->bursts = {{0, 28}};
  ring->shape.kind = EmitterShape::Kind::Circle;
  ring->shape.radius = 2.6f;
  ring->shape.edgeOnly = true;
  ring->startSpeed = {1.5f, 2.5f};
  ring->drag = 2.0f;
  ring->startSize = {0.3f, 0.6f};
  ring->lifetime = {0.45f, 0.7f};
  ring->startColor = {kWhite, kLilac};
  auto* glints = Emitter(fx, "glints", {0, 7.5f, 0}, pic.star);
  glints->duration = 0.6f;
  glints->bursts = {{0.1f, 6}};
  glints->shape.kind = EmitterShape::Kind::Circle;
  glints->shape.radius = 3.0f;
  glints->startSpeed = {0.1f, 0.4f};
  glints->startSize = {0.35f, 0.6f};
  glints->lifetime = {0.4f, 0.6f};
  glints->startColor = {kGold, kButter};
  return fx;
}

// Twinkles around the face.
engine::Node* BuildFace(engine::Node* root, const Pictures& pic) {
  engine::Node* fx = Group(root, "fx_Face");
  auto* twinkle = Emitter(fx, "twinkle", {0, 9.8f, 0}, pic.sparkle);
  twinkle->duration = 0.9f;
  twinkle->bursts = {{0, 8}};
  // The steady rate adds about 9 twinkles over 0.9 s to the opening 8.
  twinkle->rate = 10;
  twinkle->shape.kind = EmitterShape::Kind::Circle;
  twinkle->shape.radius = 1.1f;
  twinkle->startSpeed = {0.05f, 0.3f};
  twinkle->startSize = {0.25f, 0.55f};
  twinkle->lifetime = {0.4f, 0.8f};
  twinkle->angularVelocity = {-60, 60};
  twinkle->startColor = {kButter, kGold};
  return fx;
}

// The travelling sparkle: a bright head and a trail left behind in layout space.
engine::Node* BuildSparkle(engine::Node* root, const char* name, const Pictures& pic, float seconds, Color tint) {
  engine::Node* fx = Group(root, name);
  auto* head = Emitter(fx, "head", {0, 0, 0}, pic.sparkle);
  // Emission stops after this time whatever the tween does, so it must cover the longest travel
  // the sparkle is used for.
  head->duration = seconds;
  head->rate = 30;
  head->bursts = {{0, 2}};
  // Particles stay where they were emitted while the node moves on. The head still looks attached
  // because its particles live under 0.2 s.
  head->space = engine::SimulationSpace::World;
  head->startSpeed = 0;
  head->startSize = {0.8f, 1.0f};
  head->lifetime = {0.12f, 0.18f};
  head->angularVelocity = {-180, 180};
  head->startColor = kWhite;
  auto* trail = Emitter(fx, "trail", {0, 0, 0}, pic.sparkle);
  trail->duration = seconds;
  trail->rate = 70;
  trail->space = engine::SimulationSpace::World;
  trail->shape.kind = EmitterShape::Kind::Circle;
  trail->shape.radius = 0.25f;
  trail->startSpeed = {0.1f, 0.6f};
  trail->startSize = {0.2f, 0.45f};
  trail->lifetime = {0.4f, 0.8f};
  trail->angularVelocity = {-90, 90};
  trail->startColor = {kWhite, tint};
  // Room to spare: 70 a second living at most 0.8 s gives about 56 alive at once.
  trail->maxParticles = 120;
  auto* stars = Emitter(fx, "stars", {0, 0, 0}, pic.star);
  stars->duration = seconds;
  stars->rate = 6;
  stars->space = engine::SimulationSpace::World;
  stars->startSpeed = {0.2f, 0.8f};
  stars->gravity = {0, -1.5f};
  stars->startSize = {0.25f, 0.4f};
  stars->lifetime = {0.6f, 0.9f};
  stars->startColor = {kGold, kButter};
  fx->SetActive(false);
  return fx;
}

// The order of the points is the order of the children, which is the order Travel visits them. The
// first one is also where PlayEffect places the sparkle.
engine::Node* BuildPath(engine::Node* root, const char* name, std::initializer_list<Vec2> points) {
  engine::Node* path = Group(root, name);
  int k = 0;
  for (Vec2 p : points) {
    engine::Node* pt = path->AddChild(fmt::format("p{}", k++));  // (GCC 12 -O3 warns falsely on "p" + string)
    pt->SetSizeDelta({0, 0});
    pt->SetLocalPosition({p.x, p.y, 0});
  }
  return path;
}

}  // namespace

CharacterEffect* CharacterEffect::Build(engine::Node* dollNode) {
  if (!dollNode) return nullptr;
  engine::World& w = dollNode->world();
  Pictures pic{CoreUI::kit::Picture(w, "UI/sparkle.png"), CoreUI::kit::Picture(w, "UI/star.png"),
               CoreUI::kit::Picture(w, "UI/fly_heart.png")};

  engine::Node* root = Group(dollNode, "CharacterEffect");
  auto* fx = root->AddComponent<CharacterEffect>();
  using E = EFFECT_CHARACTER;
  // Returns the slot by reference, so each assignment below fills the component's own array.
  auto at = [&](E e) -> engine::Ref<engine::Node>& { return fx->effects[static_cast<size_t>(e)]; };
  at(E::NONE) = Group(root, "fx_None");
  at(E::APPEARANCE) = BuildAppearance(root, pic);
  at(E::ZOOM_IN_OUT) = BuildZoom(root, pic);
  at(E::VFX_FACE) = BuildFace(root, pic);
  // Paths in the doll's units: feet at 0, hips near 5.6, shoulders 8, face 9.8, head top 12.
  at(E::VFX_HEAD) = BuildPath(root, "path_Head", {{-1.7f, 9.4f}, {-1.2f, 11.4f}, {0, 12.3f}, {1.2f, 11.4f}, {1.7f, 9.4f}});
  at(E::VFX_FEET) = BuildPath(root, "path_Feet", {{-1.8f, 1.2f}, {-1.0f, 0.1f}, {0, -0.2f}, {1.0f, 0.1f}, {1.8f, 1.2f}});
  at(E::VFX_WHOLE_BODY) = BuildPath(root, "path_WholeBody", {{-1.9f, 0.4f}, {1.9f, 2.3f}, {-1.9f, 4.3f}, {1.9f, 6.3f},
                                                             {-1.8f, 8.3f}, {1.4f, 10.4f}, {0, 12.2f}});
  at(E::VFX_UPPER_BODY) =
      BuildPath(root, "path_UpperBody", {{-1.8f, 5.2f}, {1.8f, 6.2f}, {-1.8f, 7.2f}, {1.7f, 8.2f}, {0, 8.9f}});
  at(E::VFX_LOWER_BODY) =
      BuildPath(root, "path_LowerBody", {{-1.9f, 0.5f}, {1.9f, 1.7f}, {-1.9f, 2.9f}, {1.9f, 4.1f}, {0, 5.4f}});
  at(E::VFX_BG) = BuildPath(root, "path_Bg", {{-12, 2}, {-7, 11}, {0, 14}, {7, 11}, {12, 2}});

  // One sparkle serves values 4 to 8, so it emits for the longest of their times, 1.6 s with the
  // defaults. Times changed after Build do not reach the emitters.
  const float bodyTravel = *std::max_element(fx->timeEffect.begin(), fx->timeEffect.begin() + 5);
  fx->fire = BuildSparkle(root, "fire", pic, bodyTravel, kButter);
  fx->bg = BuildSparkle(root, "bg", pic, fx->timeEffect[5], kBlush);
  for (auto& e : fx->effects)
    if (engine::Node* n = e.Get()) n->SetActive(false);
  return fx;
}

}  // namespace SimpleDoll

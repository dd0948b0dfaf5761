/*
 * Emits, moves and draws particles held in one vector in order of birth. Each frame Update hands a
 * time step to Simulate, which first ages and moves the live ones and then adds new ones through
 * EmitOne; OnDraw turns the result into one mesh. Play resets the cycle and sorts the bursts,
 * which Simulate relies on as it walks them by index. playing_ outlasts emitting_ while particles
 * are left. In World space the node's matrix is applied at emission, in Local space at drawing.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

// Equal bounds take no number from the stream. Swapped ones are put in order, since Range returns
// its first argument when the second is smaller.
float FloatRange::Draw(Random& r) const { return min == max ? min : r.Range(std::min(min, max), std::max(min, max)); }

Color ColorRange::Draw(Random& r) const { return a == b ? a : Lerp(a, b, r.Value()); }

// Times outside the keys hold the end colours. Two keys at the same t make a step: that t gives
// the earlier key's colour, and later times start from the second.
Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().t) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      const float span = keys[i].t - keys[i - 1].t;
      return span <= 0 ? keys[i].color : Lerp(keys[i - 1].color, keys[i].color, (t - keys[i - 1].t) / span);
    }
  }
  return keys.back().color;
}

// Works as Gradient::Evaluate does: keys (0, 1) and (0.5, 3) give 2 at t = 0.25 and 3 from 0.5 on.
float LifetimeCurve::Evaluate(float t) const {
  if (keys.empty()) return 1;
  if (t <= keys.front().t) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      const float span = keys[i].t - keys[i - 1].t;
      return span <= 0 ? keys[i].value : Lerp(keys[i - 1].value, keys[i].value, (t - keys[i - 1].t) / span);
    }
  }
  return keys.back().value;
}

namespace {

Vec2 Dir(float degrees) { return {std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)}; }

// The square root of the area factor: axes scaled by 2 and 8 give 4, while rotation and mirroring
// change nothing.
float UniformScale(const Affine& m) { return std::sqrt(std::fabs(m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0])); }

constexpr int kDotSegments = 8;  // round enough at particle sizes

}  // namespace

Random& ParticleSystem::Rng() { return world().visualRandom; }

void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  nextBurst_ = 0;
  // Simulate stops at the first burst that is not due yet, so the list must be in time order.
  std::stable_sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
  // With particles left, Simulate clears playing_ once the last one has died.
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() {
  const Time& t = world().time;
  Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Emit(int count) {
  const Affine toSim = space == SimulationSpace::World ? node().WorldMatrix() : Affine::Identity();
  const float scale = space == SimulationSpace::World ? UniformScale(toSim) : 1.0f;
  // A negative maxParticles counts as 0; cast directly, it would become a huge limit.
  for (int i = 0; i < count && particles_.size() < static_cast<size_t>(std::max(0, maxParticles)); ++i)
    EmitOne(toSim, scale);
}

void ParticleSystem::EmitOne(const Affine& toSim, float scale) {
  Random& r = Rng();
  Vec2 pos{0, 0}, dir{0, 1};
  switch (shape.kind) {
    case EmitterShape::Kind::Point:
      dir = Dir(r.Range(0.0f, 360.0f));
      break;
    case EmitterShape::Kind::Circle: {
      const float a = r.Range(0.0f, 360.0f);
      // The root spreads particles evenly over the area: a quarter of the draws land within half
      // the radius, which holds a quarter of the disc.
      const float d = shape.edgeOnly ? shape.radius : shape.radius * std::sqrt(r.Value());
      dir = Dir(a);
      pos = dir * d;
      break;
    }
    case EmitterShape::Kind::Box:
      pos = {(r.Value() - 0.5f) * shape.boxSize.x, (r.Value() - 0.5f) * shape.boxSize.y};
      dir = Dir(shape.direction);
      break;
    case EmitterShape::Kind::Cone:
      // The base lies across the direction: for 90 (up) the offset runs sideways, from -radius to
      // +radius.
      pos = Dir(shape.direction + 90) * (shape.radius * (r.Value() * 2 - 1));
      dir = Dir(shape.direction + (r.Value() - 0.5f) * shape.angle);
      break;
  }
  Particle p;
  p.vel = dir * startSpeed.Draw(r);
  // OnDraw divides age by life, so life must stay above zero.
  p.life = std::max(lifetime.Draw(r), 1e-4f);
  p.size = startSize.Draw(r) * scale;
  p.rotation = startRotation.Draw(r);
  p.spin = angularVelocity.Draw(r);
  p.color = startColor.Draw(r);
  if (space == SimulationSpace::World) {
    p.pos = toSim.TransformPoint2(pos);
    const Vec3 v = toSim.TransformVector({p.vel.x, p.vel.y, 0});
    p.vel = {v.x, v.y};
  } else {
    p.pos = pos;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move the live particles; the dead go, keeping the order of the rest.
  Vec2 g = gravity;
  // Gravity is given in the node's units, so it is scaled like the speeds and sizes of World
  // particles.
  if (space == SimulationSpace::World && (g.x != 0 || g.y != 0)) g = g * UniformScale(node().WorldMatrix());
  // Drag 2 over a 0.1 s step keeps 0.8 of the speed. The floor of 0 lets a long step stop a
  // particle but not turn it round.
  const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  // Survivors are written back into the same vector; out never passes i, so no unread particle is
  // overwritten.
  size_t out = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) continue;
    p.vel = (p.vel + g * dt) * keep;
    p.pos += p.vel * dt;
    p.rotation += p.spin * dt;
    particles_[out++] = p;
  }
  particles_.resize(out);

  if (emitting_) {
    const Affine toSim = space == SimulationSpace::World ? node().WorldMatrix() : Affine::Identity();
    const float scale = space == SimulationSpace::World ? UniformScale(toSim) : 1.0f;
    const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
    // The lower bound makes each wrap below take time off t1, even when duration is 0.
    const float cycle = std::max(duration, 1e-3f);
    float t0 = cycleTime_, t1 = cycleTime_ + dt;
    int cycles = 0;
    for (;;) {
      const float end = std::min(t1, cycle);
      // The bound is inclusive, so a burst at time 0 fires even in a step of length 0; nextBurst_
      // keeps it from firing twice in a cycle.
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
        const Burst& b = bursts[nextBurst_++];
        if (b.time >= cycle) {
          nextBurst_ = bursts.size();  // past the cycle's end: never fires
          break;
        }
        for (int k = 0; k < b.count && particles_.size() < cap; ++k) EmitOne(toSim, scale);
      }
      // The carry holds fractions of a particle between steps: at rate 10 and 0.016 s steps it
      // gains 0.16 each time, reaches 1.12 on the seventh, emits one and keeps 0.12. Particles
      // dropped at the cap are not made up later.
      rateCarry_ += std::max(0.0f, rate) * (end - t0);
      const int n = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(n);
      for (int k = 0; k < n && particles_.size() < cap; ++k) EmitOne(toSim, scale);
      if (t1 < cycle) {
        cycleTime_ = t1;
        break;
      }
      if (!looping) {
        emitting_ = false;
        cycleTime_ = cycle;
        break;
      }
      // A new cycle: bursts fire again. A stall longer than many cycles emits at most two.
      t1 -= cycle;
      t0 = 0;
      nextBurst_ = 0;
      // On the second wrap t1 falls just below the cycle, so the next pass is the last. With a 1 s
      // cycle, a 5.5 s step from 0 runs two full cycles and 0.999 of a third.
      if (++cycles >= 2) t1 = std::min(t1, cycle * 0.999f);
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnDraw(DrawContext& ctx) {
  if (particles_.empty() || !ctx.list) return;
  // World particles were placed by the node's matrix when emitted; applying ctx.world again would
  // move them twice.
  const Affine2D xf = space == SimulationSpace::Local ? Affine2D::From(ctx.world) : Affine2D{};
  const bool textured = sprite && sprite->Valid();
  const bool dots = !textured && roundDots;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1, aspect = 1;
  if (textured) {
    const float tw = float(sprite->texture->Width()), th = float(sprite->texture->Height());
    u0 = sprite->region.x / tw, v0 = sprite->region.y / th;
    u1 = (sprite->region.x + sprite->region.w) / tw, v1 = (sprite->region.y + sprite->region.h) / th;
    aspect = sprite->region.h / sprite->region.w;
  }
  const bool sizeCurve = !sizeOverLifetime.keys.empty(), colorCurve = !colorOverLifetime.keys.empty();
  const size_t n = particles_.size();
  // A dot takes a centre and 8 rim points, 9 vertices and 24 indices. The buffers are sized as if
  // every particle were drawn and trimmed after the loop.
  const size_t perVerts = dots ? kDotSegments + 1 : 4, perIdx = dots ? kDotSegments * 3 : 6;
  verts_.resize(n * perVerts);
  indices_.resize(n * perIdx);
  static const auto rim = [] {
    std::array<Vec2, kDotSegments> r{};
    for (int i = 0; i < kDotSegments; ++i) r[i] = Dir(360.0f * i / kDotSegments);
    return r;
  }();

  DrawVertex* v = verts_.data();
  int* idx = indices_.data();
  int base = 0;
  for (const Particle& p : particles_) {
    const float t = p.age / p.life;
    const float size = sizeCurve ? p.size * sizeOverLifetime.Evaluate(t) : p.size;
    Color c = colorCurve ? p.color * colorOverLifetime.Evaluate(t) : p.color;
    c.a *= ctx.alpha;
    // A particle whose alpha rounds to nothing draws nothing: left out, it costs no triangles
    // and, moving, damages no part of the picture.
    if (size <= 0 || c.a * 255.0f < 0.5f) continue;
    const float hw = size * 0.5f, hh = hw * aspect;
    float cs = 1, sn = 0;
    if (p.rotation != 0) {
      cs = std::cos(p.rotation * kDeg2Rad);
      sn = std::sin(p.rotation * kDeg2Rad);
    }
    auto at = [&](float x, float y) { return xf.Apply({p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs}); };
    if (dots) {
      *v++ = {xf.Apply(p.pos), {0.5f, 0.5f}, c};
      for (int i = 0; i < kDotSegments; ++i) *v++ = {at(rim[i].x * hw, rim[i].y * hw), {0.5f, 0.5f}, c};
      for (int i = 0; i < kDotSegments; ++i) {
        *idx++ = base;
        *idx++ = base + 1 + i;
        *idx++ = base + 1 + (i + 1) % kDotSegments;
      }
    } else {
      // Corners counter-clockwise from the top left (y up); texture rows run down.
      *v++ = {at(-hw, hh), {u0, v0}, c};
      *v++ = {at(-hw, -hh), {u0, v1}, c};
      *v++ = {at(hw, -hh), {u1, v1}, c};
      *v++ = {at(hw, hh), {u1, v0}, c};
      for (int k : {0, 1, 2, 0, 2, 3}) *idx++ = base + k;
    }
    // Skipped particles do not get here, so base stays in step with the vertices really written.
    base += static_cast<int>(perVerts);
  }
  verts_.resize(v - verts_.data());
  indices_.resize(idx - indices_.data());
  if (verts_.empty()) return;
  ctx.list->AddMesh(ctx.SortKey(), ctx.clip, textured ? sprite->texture : nullptr, verts_.data(), verts_.size(),
                    indices_.data(), indices_.size());
}

}  // namespace engine

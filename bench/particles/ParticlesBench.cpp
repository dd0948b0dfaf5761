// Ten effects of 200 live particles: the per-frame cost of simulating them and writing their
// draw list, as the frame loop pays it (Update of every system, then the draw collection).
#include <benchmark/benchmark.h>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// These values travel as the first benchmark argument and are cast back to Look, so the
// registrations and the label must agree with them.
enum Look { kSprite = 0, kSolid = 1, kDots = 2 };

struct Scene {
  World world;
  DrawList list;
  double clock = 0;
  std::vector<ParticleSystem*> systems;

  Scene(int effects, int particles, Look look, SimulationSpace space) {
    // The fixed seed gives each Scene the same starting random state, which keeps runs comparable.
    world.visualRandom.Seed(1);
    Node* canvas = world.CreateRoot("Canvas");
    auto tex = std::make_shared<Texture>(nullptr, 256, 256, "atlas");
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = tex;
    sprite->region = {0, 0, 64, 64};
    for (int i = 0; i < effects; ++i) {
      Node* n = canvas->AddChild("Fx" + std::to_string(i));
      // Ten effects sit 50 units apart, from x = -250 to x = 200.
      n->SetLocalPosition({float(i * 50 - 250), 0, 0});
      auto* ps = n->AddComponent<ParticleSystem>();
      ps->looping = true;
      ps->duration = 2;
      ps->maxParticles = particles;
      ps->lifetime = 2;
      ps->rate = particles;  // twice what the cap lets live: always full
      ps->startSpeed = {100, 300};
      ps->startSize = {10, 30};
      ps->startRotation = {0, 360};
      ps->angularVelocity = {-90, 90};
      ps->startColor = {Color::FromHex("#FFC0DA"), Color::FromHex("#C8E6FF")};
      ps->gravity = {0, -200};
      // Full white holds until 0.7, then alpha falls to zero at 1.
      ps->colorOverLifetime = {{{0, Color::White()}, {0.7f, Color::White()}, {1, Color::White().WithAlpha(0)}}};
      ps->sizeOverLifetime = LifetimeCurve::Linear(1, 0.2f);
      ps->shape = {EmitterShape::Kind::Cone, 20, false, {}, 90, 40};
      ps->space = space;
      // Only kSprite assigns the picture; kSolid leaves both sprite and roundDots off.
      if (look == kSprite) ps->sprite = sprite;
      ps->roundDots = look == kDots;
      systems.push_back(ps);
    }
    // 240 frames are 4 s, or two lifetimes. At 200 particles a second the cap of 200 is reached
    // after about 1 s, so timing starts with full systems.
    for (int f = 0; f < 240; ++f) Frame();  // reach the steady state
  }
  void Frame() {
    clock += 1.0 / 60;
    world.BeginFrame(clock);
    world.RunUpdate();
    // Without the clear, vertices from earlier frames would pile up and inflate both the cost and
    // the vertex counter.
    list.Clear();
    world.CollectDraw(list);
  }
  // Sums the counts over the systems; with ten effects capped at 200 the total can reach 2000.
  size_t Live() const {
    size_t n = 0;
    for (auto* s : systems) n += s->ParticleCount();
    return n;
  }
};

void BM_TenEffectsFrame(benchmark::State& state) {
  Scene scene(10, 200, static_cast<Look>(state.range(0)),
              state.range(1) ? SimulationSpace::World : SimulationSpace::Local);
  for (auto _ : state) {
    scene.Frame();
    benchmark::DoNotOptimize(scene.list.vertices.data());
  }
  // Both counters are read after the loop, so they describe the last frame, not a sum over
  // iterations.
  state.counters["particles"] = double(scene.Live());
  state.counters["vertices"] = double(scene.list.vertices.size());
  state.SetLabel(std::string(state.range(0) == kSprite ? "sprite" : state.range(0) == kSolid ? "solid" : "dots") +
                 (state.range(1) ? ", world space" : ", local space"));
}
// The second argument picks the space, 1 for world and 0 for local. Only the sprite look runs in
// both, so that pair shows the cost of the space alone.
BENCHMARK(BM_TenEffectsFrame)
    ->Args({kSprite, 0})
    ->Args({kSprite, 1})
    ->Args({kSolid, 0})
    ->Args({kDots, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

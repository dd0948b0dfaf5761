// 2,000 tweens running at once, stepped as the frame loop steps them (the World's frame step
// after routines). Every tween loops forever, so the count stays put while it is measured.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

constexpr int kTweens = 2000;
constexpr Ease kEases[] = {Ease::OutQuad, Ease::InOutSine, Ease::OutBack, Ease::Linear, Ease::OutElastic,
                           Ease::InOutQuad, Ease::OutBounce, Ease::InCubic};

enum Mix { kFloats = 0, kNodes = 1, kNodesWithCallbacks = 2 };

struct Scene {
  World world;
  double clock = 0;
  std::vector<float> values = std::vector<float>(kTweens);
  std::vector<Node*> nodes;
  long long updates = 0;

  explicit Scene(Mix mix) {
    Node* root = world.CreateRoot("Canvas");
    for (int i = 0; i < kTweens; ++i) {
      const float duration = 0.5f + 0.01f * static_cast<float>(i % 150);
      const Ease ease = kEases[i % std::size(kEases)];
      TweenHandle h;
      if (mix == kFloats) {
        float* v = &values[static_cast<size_t>(i)];
        h = To(world, [v] { return *v; }, [v](float x) { *v = x; }, 100.0f, duration);
      } else {
        Node* n = root->AddChild("N" + std::to_string(i));
        nodes.push_back(n);
        // The shapes a busy screen runs: moves, pulses, fades of a colour.
        switch (i % 3) {
          case 0: h = LocalMove(n, {float(i % 50) * 10, 300, 0}, duration); break;
          case 1: h = Scale(n, 1.2f, duration); break;
          default: h = AnchorMove(n, {50, float(i % 40) * 5}, duration); break;
        }
        if (mix == kNodesWithCallbacks) h.OnUpdate([this] { ++updates; });
      }
      h.SetEase(ease).SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart).SetDelay(0.002f * (i % 10));
    }
    for (int f = 0; f < 30; ++f) Frame();  // every tween past its delay and started
  }
  void Frame() {
    clock += 1.0 / 60;
    world.BeginFrame(clock);
    world.RunFrameSteps(World::Phase::AfterCoroutines);
  }
};

void BM_StepTweens(benchmark::State& state) {
  Scene scene(static_cast<Mix>(state.range(0)));
  const long long updatesBefore = scene.updates;
  for (auto _ : state) {
    scene.Frame();
    benchmark::ClobberMemory();
  }
  TweenManager* m = TweenManager::Of(scene.world);
  state.counters["tweens"] = m ? m->ActiveCount() : 0;
  state.counters["per_tween_ns"] = benchmark::Counter(double(state.iterations()) * kTweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  const int64_t mix = state.range(0);
  // Proof that every tween really moved on every frame (OnUpdate runs after each move).
  if (mix == kNodesWithCallbacks)
    state.counters["updates_per_frame"] = double(scene.updates - updatesBefore) / double(state.iterations());
  state.SetLabel(mix == kFloats ? "float values" : mix == kNodes ? "node transforms" : "node transforms + OnUpdate");
}
BENCHMARK(BM_StepTweens)->Arg(kFloats)->Arg(kNodes)->Arg(kNodesWithCallbacks)->Unit(benchmark::kMicrosecond);

// Making and finishing tweens is the other half of a busy frame: a burst of short tweens.
void BM_StartAndFinish(benchmark::State& state) {
  World world;
  double clock = 0;
  std::vector<float> values(kTweens);
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      float* v = &values[static_cast<size_t>(i)];
      To(world, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f / 60);
    }
    for (int f = 0; f < 2; ++f) {  // first step next frame, done on the one after
      clock += 1.0 / 60;
      world.BeginFrame(clock);
      world.RunFrameSteps(World::Phase::AfterCoroutines);
    }
  }
  state.counters["per_tween_ns"] = benchmark::Counter(double(state.iterations()) * kTweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

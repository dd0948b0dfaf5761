// A screen of 1,000 nodes: panels under groups, rows of images, each node with a small
// behaviour that moves or tints it a little every frame. Measured: the frame's update phases
// and the draw-list building, together and apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// A little work per frame, as idle animations do: a bob, a slow spin or a pulse of colour.
class Idle : public Component {
 public:
  int kind = 0;
  float phase = 0;

 protected:
  void Start() override { base_ = node().anchoredPosition(); }
  void Update() override {
    t_ += world().time.deltaTime;
    const float s = std::sin(t_ * 2 + phase);
    switch (kind) {
      case 0: node().SetAnchoredPosition({base_.x, base_.y + s * 4}); break;
      case 1: node().SetLocalEulerAngles({0, 0, s * 5}); break;
      default:
        if (auto* img = node().GetComponent<Image>()) img->color.a = 0.75f + 0.25f * s;
        break;
    }
  }

 private:
  Vec2 base_;
  float t_ = 0;
};

struct Screen {
  World world;
  DrawList list;
  double clock = 0;
  int nodes = 0;

  Screen() {
    auto tex = std::make_shared<Texture>(nullptr, 512, 512, "atlas");
    auto panel = std::make_shared<Sprite>();
    panel->texture = tex;
    panel->region = {0, 0, 96, 96};
    for (float& b : panel->border) b = 24;
    auto icon = std::make_shared<Sprite>();
    icon->texture = tex;
    icon->region = {96, 0, 64, 64};

    Node* root = world.CreateRoot("Canvas");
    root->AddComponent<Canvas>()->Fit(1080, 1920);
    Add(root, 0);
    // 10 panels (group + sliced image) x 10 rows (plain group nodes) x 9 leaves (images).
    for (int p = 0; p < 10; ++p) {
      Node* pn = root->AddChild("panel" + std::to_string(p));
      pn->SetSizeDelta({1000, 180});
      pn->SetAnchoredPosition({0, 850.0f - p * 190});
      pn->AddComponent<CanvasGroup>()->alpha = 0.9f;
      auto* bg = pn->AddComponent<Image>();
      bg->sprite = panel;
      bg->type = Image::Type::Sliced;
      Add(pn, p);
      for (int r = 0; r < 10; ++r) {
        Node* row = pn->AddChild("row" + std::to_string(r));
        row->SetAnchors({0, 0}, {1, 0});
        row->SetPivot({0.5f, 0});
        row->SetSizeDelta({0, 18});
        row->SetAnchoredPosition({0, r * 18.0f});
        Add(row, r);
        for (int l = 0; l < 9; ++l) {
          Node* leaf = row->AddChild("leaf" + std::to_string(l));
          leaf->SetAnchor({0, 0.5f});
          leaf->SetSizeDelta({16, 16});
          leaf->SetAnchoredPosition({20.0f + l * 110, 0});
          auto* img = leaf->AddComponent<Image>();
          if (l % 3 != 2) img->sprite = icon;  // some solid colour quads among the sprites
          Add(leaf, l);
        }
      }
    }
    for (int i = 0; i < 3; ++i) Frame();  // Start and first layouts out of the way
  }
  void Add(Node* n, int i) {
    auto* idle = n->AddComponent<Idle>();
    idle->kind = i % 3;
    idle->phase = float(nodes) * 0.1f;
    ++nodes;
  }
  void Update() {
    clock += 1.0 / 60;
    world.StepFrame(clock);
  }
  void Draw() {
    list.Clear();
    world.CollectDraw(list);
  }
  void Frame() {
    Update();
    Draw();
  }
};

void BM_SceneFrame(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.Frame();
    benchmark::DoNotOptimize(s.list.commands.data());
  }
  state.counters["nodes"] = s.nodes;
  state.counters["commands"] = double(s.list.commands.size());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneUpdateOnly(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.Update();
  state.counters["nodes"] = s.nodes;
}
BENCHMARK(BM_SceneUpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_SceneDrawListOnly(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.Draw();
    benchmark::DoNotOptimize(s.list.commands.data());
  }
  state.counters["commands"] = double(s.list.commands.size());
}
BENCHMARK(BM_SceneDrawListOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

// One frame of a 1,000-row recycling list being scrolled: move by a step, run the frame's
// update phases (the list rebinds what came into sight), then build the draw list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Rows like a shop list: a sliced background, an icon, a title, a price and a button.
struct Rows : IRecyclingListSource {
  SpritePtr panel, icon;
  int CellCount() const override { return 1000; }
  float CellSize(int i) const override { return i % 5 == 0 ? 180.0f : 140.0f; }
  // The index is ignored, so any view can serve any row, and the texts stay unset until BindCell
  // fills them. The order in which children are added is a contract: BindCell reaches the title as
  // Child(1) and the price as Child(2), so a child inserted before them breaks it.
  Node* CreateCellView(int, Node& content) override {
    Node* row = content.AddChild("row");
    auto* bg = row->AddComponent<Image>();
    bg->sprite = panel;
    bg->type = Image::Type::Sliced;
    Node* ic = row->AddChild("icon");
    ic->SetAnchor({0, 0.5f});
    ic->SetAnchoredPosition({70, 0});
    ic->SetSizeDelta({100, 100});
    ic->AddComponent<Image>()->sprite = icon;
    Node* title = row->AddChild("title");
    title->SetAnchors({0, 0.5f}, {1, 1});
    title->SetSizeDelta({-160, 0});
    title->AddComponent<Text>();
    Node* price = row->AddChild("price");
    price->SetAnchors({0, 0}, {1, 0.5f});
    price->SetSizeDelta({-160, 0});
    price->AddComponent<Text>();
    Node* buy = row->AddChild("buyBtn");
    buy->SetAnchor({1, 0.5f});
    buy->SetAnchoredPosition({-90, 0});
    buy->SetSizeDelta({140, 80});
    buy->AddComponent<Image>()->sprite = panel;
    buy->AddComponent<Button>();
    return row;
  }
  // Writes both texts and the colour on every call, with no branch left unset, so a view reused
  // from another row keeps nothing of it. Row 7, for example, gets "Item 7", "135" and white.
  void BindCell(int i, Node& view) override {
    view.Child(1)->GetComponent<Text>()->SetText("Item " + std::to_string(i));
    view.Child(2)->GetComponent<Text>()->SetText(std::to_string(100 + i * 5));
    view.GetComponent<Image>()->color = i % 2 ? Color::White() : Color::FromHex("#FFF0F6");
  }
};

// Member order matters: `events` is built from `world`, so it has to be declared after it and is
// destroyed before it.
struct ListScene {
  World world;
  std::unique_ptr<EventSystem> events = std::make_unique<EventSystem>(world);
  Rows rows;
  DrawList list;
  double clock = 0;
  Node* content = nullptr;
  RecyclingList* recycler = nullptr;

  ListScene() {
    auto tex = std::make_shared<Texture>(nullptr, 256, 256, "atlas");
    rows.panel = std::make_shared<Sprite>();
    rows.panel->texture = tex;
    rows.panel->region = {0, 0, 64, 64};
    // Borders of 20 on a 64-pixel region leave a 24-pixel centre to stretch.
    for (float& b : rows.panel->border) b = 20;
    rows.icon = std::make_shared<Sprite>();
    rows.icon->texture = tex;
    rows.icon->region = {64, 0, 64, 64};

    Node* canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<Canvas>()->Fit(1080, 1920);
    Node* view = canvas->AddChild("list");
    view->SetSizeDelta({1000, 1500});
    view->AddComponent<Image>()->color = Color::FromHex("#FDE7F0");
    content = view->AddChild("content");
    view->AddComponent<ScrollRect>()->content = Ref<Node>(content);
    recycler = view->AddComponent<RecyclingList>();
    recycler->spacing = 12;
    recycler->paddingStart = recycler->paddingEnd = 20;
    // Both setup frames run in the constructor, which keeps the first creation of rows out of the
    // timed loops.
    Frame();
    recycler->SetDataSource(&rows);
    Frame();
  }
  // Takes the node tree down while `rows` and `events` still exist, since the recycler was given a
  // plain pointer to `rows`. The loop ends only because destroying a root takes it out of roots().
  ~ListScene() {
    while (!world.roots().empty()) world.DestroyImmediate(world.roots().front().get());
  }
  // The draw list is emptied before collecting but not afterwards, so callers can read the
  // commands of the latest frame once this returns.
  void Frame() {
    clock += 1.0 / 60;
    world.BeginFrame(clock);
    world.RunUpdate();
    world.RunCoroutines();
    world.RunLateUpdate();
    list.Clear();
    world.CollectDraw(list);
    world.RunEndOfFrame();
  }
};

void BM_RecyclingListScrollFrame(benchmark::State& state) {
  ListScene scene;
  const float step = static_cast<float>(state.range(0));
  // 1500 is the height given to the list view in ListScene; the two must change together.
  const float end = scene.recycler->ContentLength() - 1500;
  float y = 0;
  for (auto _ : state) {
    y += step;
    if (y > end) y = 0;
    scene.content->SetAnchoredPosition({0, y});
    scene.Frame();
    benchmark::DoNotOptimize(scene.list.commands.data());
  }
  state.counters["views"] = scene.recycler->ViewsMade();
  state.counters["commands"] = double(scene.list.commands.size());
  // At 8 units a frame, a 140-unit row plus 12 spacing takes 19 frames to pass; at 300, every step
  // skips more than the tallest row (180 + 12).
  state.SetLabel(step < 100 ? "slow scroll" : "fast flick");
}
BENCHMARK(BM_RecyclingListScrollFrame)->Arg(8)->Arg(300)->Unit(benchmark::kMicrosecond);

// For scale: the same thousand rows all made up front, no recycling (the mask still clips).
void BM_AllRowsMadeScrollFrame(benchmark::State& state) {
  ListScene scene;
  // Read while the source is still attached, because the next line drops it.
  const float end = scene.recycler->ContentLength() - 1500;
  scene.recycler->SetDataSource(nullptr);  // its views go at the end of the next frame
  scene.recycler->SetEnabled(false);
  float at = 20;
  for (int i = 0; i < scene.rows.CellCount(); ++i) {
    Node* v = scene.rows.CreateCellView(0, *scene.content);
    // Anchored and pivoted at the top, so `-at` is the distance down from the content's top edge.
    // With the list's padding of 20 and spacing of 12 repeated here by hand, rows 0, 1 and 2 land
    // at -20, -212 and -364.
    v->SetAnchors({0, 1}, {1, 1});
    v->SetPivot({0.5f, 1});
    v->SetSizeDelta({0, scene.rows.CellSize(i)});
    v->SetAnchoredPosition({0, -at});
    scene.rows.BindCell(i, *v);
    at += scene.rows.CellSize(i) + 12;
  }
  // Untimed: the recycler's old views go and the thousand new rows get their first frame before
  // measuring starts.
  scene.Frame();
  float y = 0;
  for (auto _ : state) {
    y += 8;
    if (y > end) y = 0;
    scene.content->SetAnchoredPosition({0, y});
    scene.Frame();
    benchmark::DoNotOptimize(scene.list.commands.data());
  }
  state.counters["commands"] = double(scene.list.commands.size());
}
BENCHMARK(BM_AllRowsMadeScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

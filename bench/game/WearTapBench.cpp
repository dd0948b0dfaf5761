// A wear or remove tap to the redrawn doll, through the game's own path: the outfit rules, the
// combined skin with its tints (CharacterController::ChangeItem / RemoveItem) and the next draw
// list. Needs the built content (the data folder's Doll/ and Catalog/).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"

namespace {

// A file that can't be opened yields an empty string instead of an error, because inserting from
// the failed buffer adds nothing to the stream; the constructor below tests for that. Binary mode
// keeps the bytes as stored.
std::string Read(const std::string& rel) {
  std::ifstream f(std::string(PASTELIA_DATA_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// ok turns true only at the end of the constructor, so an early return for a missing catalog or
// skeleton leaves it false and doll null. Test ok before using doll.
struct Scene {
  engine::World world;
  SimpleDoll::CharacterController* doll = nullptr;
  bool ok = false;
  double clock = 0;

  Scene() {
    engine::Node* root = world.CreateRoot("Main");
    // The tree stays inactive while the catalog text and the skeleton are assigned, and is
    // switched on only once both are in place.
    root->SetActive(false);
    auto* catalog = root->AddChild("CategoryController")->AddComponent<SimpleDoll::CategoryController>();
    catalog->dataDefault = Read("Catalog/data_item.json");
    auto data = engine::SkeletonData::LoadFile(std::string(PASTELIA_DATA_DIR) + "/Doll/doll.skel.json");
    if (!data || catalog->dataDefault.empty()) return;
    engine::Node* n = root->AddChild("Player");
    auto* skel = n->AddComponent<engine::SkeletonRenderer>(data);
    doll = n->AddComponent<SimpleDoll::CharacterController>();
    doll->skeletonAnimation = skel;
    root->SetActive(true);
    Step();
    std::istringstream lines(Read("Catalog/default_items.txt"));
    std::string first;
    std::getline(lines, first);
    doll->QuickSetItem(first);
    ok = true;
  }
  void Step() {
    // StepFrame takes the running clock, not a delta, so the sum is kept here: 1/60 s on the first
    // call, 2/60 s on the second.
    clock += 1.0 / 60;
    world.StepFrame(clock);
  }
};

// Alternates two dresses (each wear also takes off the shirt, skirt and pants rules apply).
void BM_WearTap(benchmark::State& state) {
  Scene s;
  if (!s.ok) return state.SkipWithError("no built doll content in the data folder");
  const auto& cats = SimpleDoll::CategoryController::CategoryDataList();
  const SimpleDoll::ItemData* a = nullptr;
  const SimpleDoll::ItemData* b = nullptr;
  for (const auto& c : cats)
    if (c.categoryName == "09_Dress" && c.listItem.size() >= 2) {
      // Both pointers are set together, so testing a alone covers b as well. They point into the
      // catalog's own list.
      a = &c.listItem[0];
      b = &c.listItem[1];
    }
  if (!a) return state.SkipWithError("no dresses in the catalog");
  engine::DrawList list;
  bool flip = false;
  for (auto _ : state) {
    // flip starts false, so the order is b, a, b, a: each pass asks for a different dress from the
    // pass before.
    s.doll->ChangeItem(flip ? *a : *b);
    flip = !flip;
    list.Clear();
    // No Step runs in the loop, so the timing covers the item change and the draw collection
    // without a world update.
    s.world.CollectDraw(list);
    benchmark::DoNotOptimize(list);
  }
  state.SetLabel(std::to_string(list.commands.size()) + " draw commands");
}
BENCHMARK(BM_WearTap);

void BM_RemoveTap(benchmark::State& state) {
  Scene s;
  if (!s.ok) return state.SkipWithError("no built doll content in the data folder");
  const SimpleDoll::ItemData* item = nullptr;
  for (const auto& c : SimpleDoll::CategoryController::CategoryDataList())
    if (c.categoryName == "16_Glasses" && !c.listItem.empty()) item = &c.listItem[0];
  if (!item) return state.SkipWithError("no glasses in the catalog");
  engine::DrawList list;
  for (auto _ : state) {
    // Wearing the item again gives each RemoveItem something to take off. The list is collected
    // once, after the removal, so the worn state in between is never drawn.
    s.doll->ChangeItem(*item);
    s.doll->RemoveItem(*item);
    list.Clear();
    s.world.CollectDraw(list);
    benchmark::DoNotOptimize(list);
  }
  state.SetLabel("wear + remove, per pair");
}
BENCHMARK(BM_RemoveTap);

}  // namespace

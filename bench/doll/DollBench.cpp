// The packaged doll's per-change and per-frame costs: rebuilding the combined skin from a full
// outfit, advancing and posing an animation, building the draw list, and drawing a whole
// software frame at 540 x 960. Needs the built content (the data folder's Doll/ and Catalog/).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDraw.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"
#include "game/character/OutfitRules.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The tint slot tables of the game's doll.
const std::vector<std::string> kSkin = {"HEAD",          "TORSO",         "SHOULDER_L",     "SHOULDER_R",
                                        "FOREARM_L",     "FOREARM_R",     "HAND_Default_L", "HAND_Default_R",
                                        "LEG_L",         "LEG_R",         "HAND_Pose01_R",  "HAND_Pose02_R",
                                        "HAND_Pose03_R", "HAND_Lose_L",   "HAND_Lose_R"};
const std::vector<std::string> kHairUp = {
    "FrontHair_01", "BackHair_01", "BackHair_Short_01", "BackHair_Long_01", "Pigtail_High_Back_01_L",
    "Pigtail_High_Back_01_R", "Pigtail_Back_01", "Pigtail_Low_Back_01_L", "Pigtail_Low_Back_01_L_Offset",
    "Pigtail_Low_Back_01_R", "MidHair_01", "BackHair_Front_01", "Pigtail_Front_01_R"};
const std::vector<std::string> kHairDown = {
    "FrontHair_02", "BackHair_02", "BackHair_Short_02", "BackHair_Front_02", "BackHair_Long_02",
    "Pigtail_High_Back_02_L", "Pigtail_High_Back_02_R", "Pigtail_Back_02", "Pigtail_Low_Back_02_L",
    "Pigtail_Low_Back_02_L_Offset", "Pigtail_Low_Back_02_R", "MidHair_02", "Pigtail_Front_02_R"};

struct Packaged {
  std::shared_ptr<SkeletonData> data;
  std::vector<std::string> outfit;  // the first starter look: 21 entries
  std::string idle;
  bool ok = false;
};

const Packaged& Doll(const TextureLoader& loader = {}) {
  static Packaged p = [&] {
    Packaged p;
    const fs::path dir = fs::path(PASTELIA_DATA_DIR);
    p.data = SkeletonData::LoadFile((dir / "Doll" / "doll.skel.json").string(), loader);
    std::istringstream looks(Read(dir / "Catalog" / "default_items.txt"));
    std::string line;
    std::getline(looks, line);
    for (size_t s = 0, e; s <= line.size(); s = e + 1) {
      e = line.find(',', s);
      if (e == std::string::npos) e = line.size();
      p.outfit.push_back(line.substr(s, e - s));
    }
    auto tracks = nlohmann::json::parse(Read(dir / "Doll" / "tracks.json"), nullptr, false);
    if (tracks.is_object() && tracks.contains("tracks")) p.idle = tracks["tracks"][0].get<std::string>();
    p.ok = p.data && p.outfit.size() >= 21 && p.data->FindAnimation(p.idle);
    return p;
  }();
  return p;
}

void TintSlots(Skeleton& sk, const std::vector<std::string>& names, const Color& c) {
  for (const auto& n : names)
    if (Slot* s = sk.FindSlot(n)) s->color = c;
}

// What the doll does on every change: a fresh combined skin from the outfit's entries (looked
// up by name), the slots back to the setup pose, then the skin and two hair tints.
void Rebuild(Skeleton& sk, Skin& combined, const std::vector<std::string>& outfit) {
  combined.Clear();
  for (const auto& e : outfit)
    if (const Skin* s = sk.data().FindSkin(e)) combined.AddSkin(*s);
  sk.SetSkin(&combined);
  sk.SetSlotsToSetupPose();
  TintSlots(sk, kSkin, {0.98f, 0.86f, 0.78f, 1});
  TintSlots(sk, kHairUp, {0.66f, 0.46f, 0.31f, 1});
  TintSlots(sk, kHairDown, {0.54f, 0.35f, 0.22f, 1});
}

void BM_CombinedSkinRebuild(benchmark::State& state) {
  const Packaged& d = Doll();
  if (!d.ok) return state.SkipWithError("no packaged doll: build the content target");
  Skeleton sk(d.data);
  Skin combined("Character");
  for (auto _ : state) {
    Rebuild(sk, combined, d.outfit);
    benchmark::DoNotOptimize(sk.slots().data());
  }
  state.counters["entries"] = static_cast<double>(combined.size());
}
BENCHMARK(BM_CombinedSkinRebuild);

void BM_AnimateAndPose(benchmark::State& state) {
  const Packaged& d = Doll();
  if (!d.ok) return state.SkipWithError("no packaged doll: build the content target");
  Skeleton sk(d.data);
  Skin combined("Character");
  Rebuild(sk, combined, d.outfit);
  AnimationState anim(d.data);
  anim.SetAnimation(0, d.idle, true);
  for (auto _ : state) {
    anim.Update(1 / 60.0f);
    anim.Apply(sk);
    sk.UpdateWorldTransform();
    benchmark::DoNotOptimize(sk.bones().data());
  }
}
BENCHMARK(BM_AnimateAndPose);

void BM_BuildDrawList(benchmark::State& state) {
  const Packaged& d = Doll();
  if (!d.ok) return state.SkipWithError("no packaged doll: build the content target");
  Skeleton sk(d.data);
  Skin combined("Character");
  Rebuild(sk, combined, d.outfit);
  sk.UpdateWorldTransform();
  DrawList list;
  SkeletonDrawParams p;
  size_t commands = 0;
  for (auto _ : state) {
    list.Clear();
    commands = AppendSkeletonDraw(sk, list, p);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_BuildDrawList);

// The same change through the game's doll: CharacterController::DrawOutfit with the packaged
// catalog (colour items looked up by name), the setup-pose reset, the tints and the re-pose.
void BM_GameDrawOutfit(benchmark::State& state) {
  const Packaged& d = Doll();
  if (!d.ok) return state.SkipWithError("no packaged doll: build the content target");
  World world;
  Node* cat = world.CreateRoot("CategoryController");
  cat->SetActive(false);
  cat->AddComponent<SimpleDoll::CategoryController>()->dataDefault = Read(fs::path(PASTELIA_DATA_DIR) / "Catalog" / "data_item.json");
  cat->SetActive(true);
  Node* n = world.CreateRoot("Doll");
  auto* view = n->AddComponent<SkeletonRenderer>(d.data);
  auto* doll = n->AddComponent<SimpleDoll::CharacterController>();
  doll->skeletonAnimation = view;
  doll->combinedSkins = d.outfit;
  for (auto _ : state) {
    doll->DrawOutfit();
    benchmark::DoNotOptimize(view->skeleton()->slots().data());
  }
}
BENCHMARK(BM_GameDrawOutfit);

// One whole frame: clear, the doll's draw list (built each frame, as the scene does), the
// software renderer drawing it at 540 x 960, tinted slots served by the tint cache.
void BM_SoftwareFrame540x960(benchmark::State& state) {
  RendererSettings rs;
  rs.headless = true;
  rs.width = 540;
  rs.height = 960;
  auto r = Renderer::Create(rs);
  if (!r) return state.SkipWithError("no headless renderer");
  r->SetView({1080, 1920});
  Renderer* rp = r.get();
  // Its own copy with textures on this renderer (the shared one has none).
  auto data = SkeletonData::LoadFile((fs::path(PASTELIA_DATA_DIR) / "Doll" / "doll.skel.json").string(),
                                     [rp](const std::string& path) { return rp->LoadTexture(path); });
  const Packaged& d = Doll();
  if (!data || !d.ok) return state.SkipWithError("no packaged doll: build the content target");
  Skeleton sk(data);
  Skin combined("Character");
  Rebuild(sk, combined, d.outfit);
  AnimationState anim(data);
  anim.SetAnimation(0, d.idle, true);
  DrawList list;
  SkeletonDrawParams p;
  p.toLayout = {1, 0, 0, 1, 0, -600};  // soles near the bottom of the canvas
  for (auto _ : state) {
    anim.Update(1 / 60.0f);
    anim.Apply(sk);
    sk.UpdateWorldTransform();
    list.Clear();
    AppendSkeletonDraw(sk, list, p);
    r->BeginFrame(Color::FromBytes(0xFB, 0xF2, 0xFF));
    r->Submit(list);
    r->EndFrame();
  }
  state.counters["quads"] = r->Stats().quads;
  state.counters["tintHits"] = r->Stats().tintHits;
  state.counters["tintCache"] = static_cast<double>(r->TintCacheSize());
}
BENCHMARK(BM_SoftwareFrame540x960)->Unit(benchmark::kMillisecond);

const bool quiet = [] {
  log::SetLevel(log::Level::Error);
  return true;
}();

}  // namespace

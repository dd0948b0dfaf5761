// Costs of the doll's snapshots and effects on the headless software renderer: the avatar and
// full-body snapshot (render, read-back, texture), their JPEG coding, and a frame with every
// effect playing (particles simulated and put into the draw list). Needs the built content.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"
#include "game/character/CharacterEffect.h"
#include "game/character/OutfitRules.h"
#include "game/character/ScreenShoot.h"
#include "game/ui/manager/UIManager.h"

namespace {

namespace fs = std::filesystem;
using namespace SimpleDoll;
const fs::path kData = PASTELIA_DATA_DIR;

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The main scene's doll in its first starter look, with its effects and snapshot rig, on the
// home screen's place, in front of a packaged full-screen picture.
struct Scene {
  std::unique_ptr<engine::Renderer> renderer;
  engine::DataFolder folder{kData.string()};
  engine::World world;
  double clock = 0;
  CharacterController* doll = nullptr;
  DollScreenShoot* shoot = nullptr;
  CoreUI::UIManager* ui = nullptr;

  bool Build() {
    if (!fs::exists(kData / "Doll" / "doll.skel.json")) return false;
    engine::log::SetLevel(engine::log::Level::Error);
    engine::RendererSettings s;
    s.headless = true;
    s.width = 540;
    s.height = 960;
    renderer = engine::Renderer::Create(s);
    if (!renderer) return false;
    renderer->SetView({1080, 1920});
    engine::TweenManager::Install(world);
    world.Provide<engine::Renderer>(renderer.get());
    world.Provide<engine::DataFolder>(&folder);
    world.Layer("Background");
    world.Layer("Character");
    world.Layer("UI");
    engine::Node* main = world.CreateRoot("Main");
    main->SetActive(false);
    main->AddComponent<CategoryController>()->dataDefault = Read(kData / "Catalog" / "data_item.json");
    main->SetActive(true);
    engine::Node* uiRoot = world.CreateRoot("UIRoot");
    uiRoot->SetActive(false);
    ui = uiRoot->AddComponent<CoreUI::UIManager>();
    auto* bg = world.CreateRoot("gameBG")->AddComponent<engine::Image>();
    bg->node().SetActive(false);
    bg->sprite = engine::Sprite::Whole(renderer->LoadTexture((kData / "UI" / "loading.png").string()), "bg");
    ui->gameBG = bg;

    engine::Node* root = world.CreateRoot("World");
    root->SetLayer(world.Layer("Character"));
    root->SetSizeDelta({0, 0});
    root->SetLocalScale(100.0f);
    engine::Renderer* r = renderer.get();
    auto data = engine::SkeletonData::LoadFile((kData / "Doll" / "doll.skel.json").string(),
                                               [r](const std::string& png) { return r->LoadTexture(png); });
    engine::Node* n = root->AddChild("Player");
    n->SetSizeDelta({0, 0});
    n->SetLocalPosition({0, -4, 0});
    n->SetLocalScale(0.47f);
    n->AddComponent<engine::SkeletonRenderer>(data)->unitScale = engine::SkeletonRenderer::kWorldUnitScale;
    doll = n->AddComponent<CharacterController>();
    std::istringstream looks(Read(kData / "Catalog" / "default_items.txt"));
    std::string first;
    std::getline(looks, first);
    doll->combinedSkins = OutfitRules::Split(first);
    doll->characterEffect = CharacterEffect::Build(n);
    shoot = BuildSnapshotRig(n, root);
    Step();
    return true;
  }
  void Step() {
    clock += 1.0 / 60;
    world.BeginFrame(clock);
    world.RunUpdate();
    world.RunCoroutines();
    world.RunLateUpdate();
    world.RunEndOfFrame();
  }
  std::shared_ptr<ShotTexture> Shoot(bool full) {
    std::shared_ptr<ShotTexture> out;
    auto ok = [&](std::shared_ptr<ShotTexture> t) { out = std::move(t); };
    if (full) shoot->ScreenShootFullBody(ok, {});
    else shoot->ScreenShoot(ok, {});
    Step();
    return out;
  }
};

Scene& TheScene(benchmark::State& state) {
  static Scene scene;
  static const bool ok = scene.Build();
  if (!ok) state.SkipWithError("no packaged doll in the data folder");
  return scene;
}

// One call and the frame it completes in: the camera draws, the pixels come back, a texture is made.
void BM_Snapshot(benchmark::State& state) {
  Scene& s = TheScene(state);
  if (!s.doll) return;
  const bool full = state.range(0) != 0;
  for (auto _ : state) {
    auto shot = s.Shoot(full);
    if (!shot) state.SkipWithError("the snapshot failed");
    benchmark::DoNotOptimize(shot);
  }
}
BENCHMARK(BM_Snapshot)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SnapshotJpeg(benchmark::State& state) {
  Scene& s = TheScene(state);
  if (!s.doll) return;
  auto shot = s.Shoot(state.range(0) != 0);
  if (!shot) return state.SkipWithError("the snapshot failed");
  size_t bytes = 0;
  for (auto _ : state) {
    auto jpeg = shot->EncodeJpeg();
    bytes = jpeg ? jpeg->size() : 0;
    benchmark::DoNotOptimize(jpeg);
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SnapshotJpeg)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of the effects scene, every effect started again each second, collected into `list`.
void EffectsStep(Scene& s, int frame, engine::DrawList& list) {
  if (frame % 60 == 0) {
    for (int e = 1; e <= 3; ++e) s.doll->PlayEffect(static_cast<EFFECT_CHARACTER>(e));
    s.doll->PlayEffect(EFFECT_CHARACTER::VFX_WHOLE_BODY);
    s.doll->PlayEffect(EFFECT_CHARACTER::VFX_BG);
  }
  s.Step();
  list.Clear();
  s.world.CollectDraw(list);
}

// A frame with every burst and a travelling sparkle alive: the update (particles, routines,
// tweens) and collecting the draw list. Effects start again every second.
void BM_EffectsFrame(benchmark::State& state) {
  Scene& s = TheScene(state);
  if (!s.doll) return;
  int frame = 0;
  size_t commands = 0;
  engine::DrawList list;
  for (auto _ : state) {
    EffectsStep(s, frame++, list);
    commands = list.commands.size();
  }
  state.counters["draws"] = double(commands);
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);

// The same frames drawn by the software renderer at 540 x 960 (what a phone-sized window costs).
void BM_EffectsFrameDrawn(benchmark::State& state) {
  Scene& s = TheScene(state);
  if (!s.doll) return;
  int frame = 0;
  engine::DrawList list;
  for (auto _ : state) {
    EffectsStep(s, frame++, list);
    s.renderer->BeginFrame(engine::Color::FromHex("#FFF6EC"));
    s.renderer->Submit(list);
    s.renderer->EndFrame();
  }
}
BENCHMARK(BM_EffectsFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

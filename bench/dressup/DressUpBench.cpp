// The dress-up screen's two hot paths on the packaged content: an item tap to the redrawn doll
// and refreshed cells, and a tab change with its rows sliding in, frame by frame. The scene is
// the main scene in miniature inside a headless app: coordinator, player record, catalog, the
// skinned doll, the asset loader and the screen's own layout. Each case runs twice: frames drawn
// by the software renderer into a 540 x 960 picture ("/drawn"), and frames that stop at the draw
// list ("/list", the work that is the same on any renderer). Needs the built content.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Text.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/BodyTabItem.h"
#include "game/ui/screen/game/BodyTypeScroller.h"
#include "game/ui/screen/game/GameScreen.h"

namespace {

namespace fs = std::filesystem;
const std::string kData = PASTELIA_DATA_DIR;

std::string Read(const std::string& rel) {
  std::ifstream f(kData + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Scene {
  fs::path dir;
  std::unique_ptr<engine::Preferences> prefs;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Assets> assets;
  CoreUI::GameScreen* screen = nullptr;
  SimpleDoll::CharacterController* doll = nullptr;
  engine::DrawList list;
  bool drawn = true;
  bool ok = false;

  explicit Scene(bool draw) : drawn(draw) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::AppConfig cfg;
    cfg.headless = true;
    cfg.width = 540;
    cfg.height = 960;
    cfg.seed = 1;
    cfg.drawEveryFrame = draw;
    app = std::make_unique<engine::App>(cfg);
    if (!app->Init()) return;
    engine::World& world = app->world();
    engine::Renderer* r = app->renderer();
    dir = fs::temp_directory_path() / ("pastelia-bench-dressup-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    prefs = engine::Preferences::Open(dir.string());
    // Warnings only: a log line per frame would be measured too.
    engine::log::SetLevel(engine::log::Level::Warning);
    // The packaged defaults of the switches the screen reads.
    OmbrelSDK::OB_Data::Attach(prefs.get(), {
                                                {"click_item_show_ads", OmbrelSDK::DATA_TYPE::BOOLEAN, "true"},
                                                {"show_native_admob", OmbrelSDK::DATA_TYPE::BOOLEAN, "true"},
                                                {"show_immersive_ads", OmbrelSDK::DATA_TYPE::BOOLEAN, "false"},
                                            });
    CoreUI::UIManager::ResetInstance();
    DataCore::DataBaseManager::ResetInstance();
    auto factory = [r](const engine::Bitmap& px, const std::string& name) { return r->CreateTexture(px, name); };
    assets = std::make_unique<engine::Assets>(world, engine::DataFolder(kData), factory);

    engine::Node* root = world.CreateRoot("Main");
    root->AddComponent<DataCore::DataBaseManager>(prefs.get());
    engine::Node* u = root->AddChild("UIManager");
    u->SetActive(false);
    auto* ui = u->AddComponent<CoreUI::UIManager>();
    ui->notiTxt = u->AddChild("notiTxt")->AddComponent<engine::Text>();
    ui->fadeImg = u->AddChild("fadeImg")->AddComponent<engine::Image>();
    u->SetActive(true);

    engine::Node* cat = root->AddChild("CategoryController");
    cat->SetActive(false);
    cat->AddComponent<SimpleDoll::CategoryController>()->dataDefault = Read("Catalog/data_item.json");
    cat->SetActive(true);
    auto data = engine::SkeletonData::LoadFile(kData + "/Doll/doll.skel.json",
                                               [r](const std::string& png) { return r->LoadTexture(png); });
    if (!data) return;
    engine::Node* d = app->WorldRoot()->AddChild("Player");
    d->SetActive(false);
    auto* skel = d->AddComponent<engine::SkeletonRenderer>(data);
    skel->unitScale = engine::SkeletonRenderer::kWorldUnitScale;
    doll = d->AddComponent<SimpleDoll::CharacterController>();
    doll->skeletonAnimation = skel;
    d->SetActive(true);
    ui->player = doll;

    engine::Node* canvas = app->CreateCanvas("Canvas", 0);
    engine::Node* g = CoreUI::BuildGameScreen(canvas);
    g->SetActive(true);
    screen = g->GetComponent<CoreUI::GameScreen>();
    Step();
    doll->ResetItem();
    ui->themeId = -1;
    screen->Show();
    Settle(120);
    ok = screen && !SimpleDoll::CategoryController::CategoryDataList().empty();
  }
  ~Scene() {
    OmbrelSDK::OB_Data::Detach();
    assets.reset();
    CoreUI::UIManager::ResetInstance();
    DataCore::DataBaseManager::ResetInstance();
    app.reset();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  // One frame of the app: drawn by the software renderer, or up to the draw list.
  void Step() {
    app->RunFrame(1.0 / 60);
    if (drawn) return;
    list.Clear();
    app->world().CollectDraw(list);
  }
  void Settle(int frames) {
    for (int i = 0; i < frames; ++i) {
      assets->loader().WaitForDecodes();
      Step();
    }
  }
  CoreUI::BodyTabItem* Tab(const std::string& category) const {
    for (auto& t : screen->tabs)
      if (t && t->node().activeSelf() && t->myData.categoryName == category) return t.Get();
    return nullptr;
  }
  // The drawn cell in the first row at place j.
  CoreUI::BodyTypeItem* FirstRowCell(size_t j) const {
    engine::Node* view = screen->bodyTypeScroll->scroller->ViewFor(0);
    auto* row = view ? view->GetComponent<CoreUI::BodyTypeRowItem>() : nullptr;
    return row && j < row->items.size() ? row->items[j].Get() : nullptr;
  }
};

// A tap on a dress cell: the doll wears it (the outfit rules take the shirt, skirt and pants
// off), the worn marks of the cells in sight are redrawn, and the next frame is laid out and
// collected. Two free dresses alternate, so every tap is a real change.
void BM_ItemTapToRedrawnDollAndCells(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  if (!s.ok || !s.doll) return state.SkipWithError("no built content in the data folder");
  CoreUI::BodyTabItem* dress = s.Tab("09_Dress");
  if (!dress) return state.SkipWithError("no dress tab");
  dress->myBtn->onClick.Invoke();
  s.Settle(120);
  CoreUI::BodyTypeItem* a = s.FirstRowCell(0);  // Sundress
  CoreUI::BodyTypeItem* b = s.FirstRowCell(2);  // SlipDress
  if (!a || !b || a->IsAdLocked() || b->IsAdLocked()) return state.SkipWithError("no two free dresses in sight");
  // Each tap really changes the doll.
  for (CoreUI::BodyTypeItem* c : {a, b}) {
    c->myBtn->onClick.Invoke();
    const auto worn = s.doll->GetItemUse("09_Dress");
    if (worn.empty() || !worn.front() || worn.front()->itemName != c->myData.itemName)
      return state.SkipWithError("a tap did not put the dress on");
  }
  bool flip = false;
  for (auto _ : state) {
    (flip ? a : b)->myBtn->onClick.Invoke();
    flip = !flip;
    s.Step();
    benchmark::DoNotOptimize(s.list);
  }
  state.SetLabel(s.drawn ? "drawn" : std::to_string(s.list.commands.size()) + " draw commands");
}
BENCHMARK(BM_ItemTapToRedrawnDollAndCells)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A tab change and the 1.5 s after it (the rows slide in one after another over about 1.4 s):
// the time of the whole change and its slowest frame. Shirts and dresses alternate so that
// every change fills a full grid.
void BM_TabChangeWithRowsSliding(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  if (!s.ok || !s.doll) return state.SkipWithError("no built content in the data folder");
  CoreUI::BodyTabItem* tabs[2] = {s.Tab("09_Dress"), s.Tab("10_Shirt")};
  if (!tabs[0] || !tabs[1]) return state.SkipWithError("no dress or shirt tab");
  // The thumbnails of both tabs load once; the figure is the change, not the first decode.
  for (auto* t : tabs) {
    t->myBtn->onClick.Invoke();
    s.Settle(120);
  }
  double slowest = 0, firstFrame = 0;
  int flip = 0, frames = 0;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    for (int f = 0; f < 90; ++f) {
      const auto t0 = Clock::now();
      // The tap lands in the first frame.
      if (f == 0) tabs[flip]->myBtn->onClick.Invoke();
      s.Step();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (f == 0) firstFrame = std::max(firstFrame, ms);
      slowest = std::max(slowest, ms);
      ++frames;
    }
    flip ^= 1;
    benchmark::DoNotOptimize(s.list);
  }
  state.counters["max_frame_ms"] = slowest;
  state.counters["max_first_frame_ms"] = firstFrame;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_TabChangeWithRowsSliding)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same screen with nothing happening: the floor under the two cases above.
void BM_IdleFrame(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  if (!s.ok || !s.doll) return state.SkipWithError("no built content in the data folder");
  CoreUI::BodyTabItem* dress = s.Tab("09_Dress");
  if (!dress) return state.SkipWithError("no dress tab");
  dress->myBtn->onClick.Invoke();
  s.Settle(120);
  for (auto _ : state) {
    s.Step();
    benchmark::DoNotOptimize(s.list);
  }
}
BENCHMARK(BM_IdleFrame)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

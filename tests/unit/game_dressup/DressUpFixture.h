#pragma once
// The dress-up screen in a miniature main scene: the coordinator, the player record, the
// packaged catalog, a doll without a skeleton (the outfit rules still run), the packaged
// thumbnails and tab icons through the asset loader, remote switches from a test table, and
// service slots that record what the screen asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RecyclingList.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ui/screen/game/BodyTabItem.h"
#include "game/ui/screen/game/BodyTypeScroller.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/GameServices.h"
#include "tests/unit/game_shell/ShellFixture.h"

namespace dressup {

namespace fs = std::filesystem;
using SimpleDoll::Tool::CategoryData;
using SimpleDoll::Tool::ItemData;

inline const fs::path kData = PASTELIA_DATA_DIR;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Analytics and attribution events, read from the service layer's log lines.
struct Events {
  std::vector<std::string> lines;
  Events() {
    engine::log::SetLevel(engine::log::Level::Debug);
    engine::log::SetCaptureSink(
        [](engine::log::Level, std::string_view m, void* u) { static_cast<Events*>(u)->lines.emplace_back(m); }, this);
  }
  ~Events() {
    engine::log::SetCaptureSink(nullptr, nullptr);
    engine::log::SetLevel(engine::log::Level::Info);
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.find(" event " + event + " ") != std::string::npos) ++n;
    return n;
  }
};

struct Switches {
  bool clickItemShowAds = true;
  bool nativeAds = true;
  bool immersiveAds = false;
};

struct DressUp : ::testing::Test {
  std::unique_ptr<shelltest::Shell> s;
  std::unique_ptr<engine::Assets> assets;
  CoreUI::GameServices services;
  CoreUI::GameScreen* screen = nullptr;
  SimpleDoll::CharacterController* doll = nullptr;
  engine::Node* canvas = nullptr;
  // What the service slots were asked.
  int interstitials = 0, rewardedAsks = 0;
  bool adAnswer = false;  // what a rewarded advertisement answers
  bool adsWired = true;   // false: no rewarded slot at all

  void SetUp() override {
    if (!fs::exists(kData / "Catalog" / "data_item.json")) GTEST_SKIP() << "no packaged catalog in " << kData;
    s = std::make_unique<shelltest::Shell>();
    auto factory = [](const engine::Bitmap& px, const std::string& name) {
      return std::make_shared<engine::Texture>(nullptr, px.width, px.height, name);
    };
    assets = std::make_unique<engine::Assets>(s->world, engine::DataFolder(kData.string()), factory);
    SetSwitches({});

    engine::Node* cat = s->root->AddChild("CategoryController");
    cat->SetActive(false);
    cat->AddComponent<SimpleDoll::CategoryController>()->dataDefault = ReadFile(kData / "Catalog" / "data_item.json");
    cat->SetActive(true);

    engine::Node* dollNode = s->world.CreateRoot("Player");
    doll = dollNode->AddComponent<SimpleDoll::CharacterController>();
    doll->ResetItem();
    s->ui->player = doll;

    services.showInterAds = [this] { ++interstitials; };
    services.showRewarded = [this](CoreUI::GameServices::Rewarded done) {
      ++rewardedAsks;
      done(adAnswer);
    };
    s->world.Provide<CoreUI::GameServices>(&services);

    canvas = s->world.CreateRoot("Canvas");
    canvas->SetSizeDelta({1080, 1920});
    engine::Node* root = CoreUI::BuildGameScreen(canvas);
    root->SetActive(true);
    screen = root->GetComponent<CoreUI::GameScreen>();
    s->Step();
  }
  void TearDown() override {
    OmbrelSDK::OB_Data::Detach();
    if (s) s->world.Provide<CoreUI::GameServices>(nullptr);
    assets.reset();
    s.reset();
  }

  void SetSwitches(Switches sw) {
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    OmbrelSDK::OB_Data::Attach(s->prefs.get(), {
                                                   {"click_item_show_ads", OmbrelSDK::DATA_TYPE::BOOLEAN, b(sw.clickItemShowAds)},
                                                   {"show_native_admob", OmbrelSDK::DATA_TYPE::BOOLEAN, b(sw.nativeAds)},
                                                   {"show_immersive_ads", OmbrelSDK::DATA_TYPE::BOOLEAN, b(sw.immersiveAds)},
                                               });
  }
  void NoAds() {
    services.showRewarded = nullptr;
  }

  // Frames until every requested picture has arrived.
  void Settle(int minFrames = 3) {
    for (int i = 0; i < minFrames; ++i) s->Step();
    for (int i = 0; i < 200 && assets->loader().Pending() > 0; ++i) {
      assets->loader().WaitForDecodes();
      s->Step();
    }
    s->Step();
  }
  // Shows the screen for a free look (themeId <= 0) or a battle look and lets it settle.
  void Open(int themeId = -1) {
    s->ui->themeId = themeId;
    screen->Show();
    Settle();
  }

  CoreUI::BodyTabItem* Tab(const std::string& category) const {
    for (auto& t : screen->tabs)
      if (t && t->node().activeSelf() && t->myData.categoryName == category) return t.Get();
    return nullptr;
  }
  void SelectTab(const std::string& category) {
    CoreUI::BodyTabItem* t = Tab(category);
    ASSERT_NE(t, nullptr) << category;
    t->myBtn->onClick.Invoke();
    Settle();
  }
  // The grid's rows as item names, from its data.
  std::vector<std::vector<std::string>> Rows() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : screen->bodyTypeScroll->data) {
      out.emplace_back();
      for (const auto& i : r.data) out.back().push_back(i.itemName);
    }
    return out;
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> out;
    for (const auto& r : Rows()) out.insert(out.end(), r.begin(), r.end());
    return out;
  }
  // The drawn cell of an item, scrolled into view; null when the grid does not list it.
  CoreUI::BodyTypeItem* Cell(const std::string& itemName) {
    const auto rows = Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t j = 0; j < rows[r].size(); ++j) {
        if (rows[r][j] != itemName) continue;
        engine::RecyclingList* list = screen->bodyTypeScroll->scroller.Get();
        list->JumpTo(static_cast<int>(r));
        s->Step();
        Settle(1);
        engine::Node* view = list->ViewFor(static_cast<int>(r));
        if (!view) return nullptr;
        auto* row = view->GetComponent<CoreUI::BodyTypeRowItem>();
        return row ? row->items[j].Get() : nullptr;
      }
    }
    return nullptr;
  }
  void Tap(const std::string& itemName) {
    CoreUI::BodyTypeItem* c = Cell(itemName);
    ASSERT_NE(c, nullptr) << itemName;
    c->myBtn->onClick.Invoke();
    Settle(1);
  }
  std::string Worn(const std::string& category) const {
    std::string out;
    for (const ItemData* i : doll->GetItemUse(category)) {
      if (!out.empty()) out += ",";
      out += i ? i->itemName : "-";
    }
    return out;
  }
  static bool On(const engine::Ref<engine::Node>& n) { return n && n->activeSelf(); }
};

}  // namespace dressup

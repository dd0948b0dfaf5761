/*
 * Puts the service layer into a small world that a test drives frame by frame. The constructor
 * attaches process-wide state (preferences, event sink, defaults list, world pointer), builds the
 * node tree from an Options value, activates it and runs one frame. The test then moves time with
 * Step, Run or StepUntil and reads what the callbacks recorded or what the sink wrote. The
 * destructor undoes the same global state, so two Scenes must not be alive at once.
 */
#pragma once
// A main scene in miniature for the service layer: a World stepped by hand (with short real
// sleeps so transfers on the worker thread can land), a preference store and an analytics sink
// on a scratch profile, a switchable network, the player record, the coordinator, and the
// service objects as the main scene makes them.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../sdk/SdkTestSupport.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ombrel_sdk/CheckQC.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/ombrel_sdk/ServicesManager.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/DataBaseManager.h"
#include "game/system/InterAdsCustomController.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"
#include "sdk/providers/AnalyticsSink.h"

namespace servicestest {

// Every DefaultValue is text, even for numbers: a bare 30 would be read as an empty default. A
// remote key that is absent from this list is not cached, so a test that needs a new key has to
// add it here. The capital in "True" for resume_ads is relied on by the first-launch test.
inline const char* kDefaults = R"({"_data": [
  {"VariableName": "hien_qc", "Type": 1, "DefaultValue": "true"},
  {"VariableName": "ads_interval", "Type": 0, "DefaultValue": "30"},
  {"VariableName": "hide_inter_ads", "Type": 1, "DefaultValue": "false"},
  {"VariableName": "show_inter_ads_loading", "Type": 1, "DefaultValue": "true"},
  {"VariableName": "resume_ads", "Type": 1, "DefaultValue": "True"},
  {"VariableName": "show_open_ads", "Type": 1, "DefaultValue": "false"},
  {"VariableName": "show_open_ads_first_open", "Type": 1, "DefaultValue": "false"},
  {"VariableName": "show_mrec_MAX", "Type": 1, "DefaultValue": "false"},
  {"VariableName": "show_collapsible_banner", "Type": 1, "DefaultValue": "false"},
  {"VariableName": "show_native_admob", "Type": 1, "DefaultValue": "false"},
  {"VariableName": "rating_location", "Type": 0, "DefaultValue": "3"},
  {"VariableName": "data_item", "Type": 2, "DefaultValue": ""},
  {"VariableName": "bg_remote_config", "Type": 2, "DefaultValue": ""}
]})";

// Read while Scene is being constructed. Changing a field afterwards does not affect a Scene that
// is already running.
struct Options {
  bool online = true;
  std::string source;           // the remote document's URL or file
  OmbrelSDK::HttpOptions http;  // shorter limits keep the failure cases quick
  bool mediation = true;        // the ads switch, the mediation and the overlay
  OmbrelSDK::AdFill fill = OmbrelSDK::AdFill::Fill;
  // When false, Scene::services stays null and the test can add its own ServicesManager, with its
  // hooks set before activation.
  bool startServices = true;
  bool settleFetches = false;
  bool loadingScreen = false;  // the first loading screen is up from the start
};

// Member order matters: members are destroyed in reverse, so the world goes before the
// Reachability and Preferences objects it was given as raw pointers. The callbacks capture `this`,
// so a Scene has to stay where it was constructed, and the TempDir has to outlive it.
struct Scene {
  sdktest::TempDir& dir;
  std::unique_ptr<engine::Preferences> prefs;
  std::unique_ptr<OmbrelSDK::AnalyticsSink> sink;
  engine::Reachability net;
  engine::World world;
  double clock = 0;
  engine::Node* root = nullptr;
  engine::Node* overlayLayer = nullptr;
  // The tree owns these components, so the pointers are valid until the root is destroyed. Those
  // belonging to a part that Options switches off stay null.
  CoreUI::UIManager* ui = nullptr;
  DataCore::DataBaseManager* db = nullptr;
  OmbrelSDK::ServicesManager* services = nullptr;
  OmbrelSDK::CheckQC* qc = nullptr;
  OmbrelSDK::MediationManager* mediation = nullptr;
  InterAds::InterAdsCustomController* interAds = nullptr;
  CoreUI::LoadingScreen* loading = nullptr;
  std::vector<bool> fetched;       // every OnRemoteConfigFetched, in order
  std::vector<std::string> dataItems, bgConfigs;
  // The event is static and outlives the Scene, so this id is needed to take the listener off
  // again.
  int fetchedListener = 0;

  Scene(sdktest::TempDir& d, const Options& o) : dir(d) {
    Reset();
    prefs = engine::Preferences::Open(dir.path());
    OmbrelSDK::AnalyticsOptions a;
    a.profileDir = dir.path();
    // A fixed time keeps event stamps independent of the machine's clock.
    a.utcMillis = [] { return int64_t{1767268800000}; };
    sink = std::make_unique<OmbrelSDK::AnalyticsSink>(a);
    OmbrelSDK::SDKManager::Attach(sink.get());
    OmbrelSDK::OB_Data::Attach(prefs.get(), *OmbrelSDK::OB_Data::ParseDefaults(kDefaults));
    // Set before anything is activated, so the services' first look at the network sees the test's
    // choice.
    net.SetOverride(o.online ? engine::NetOverride::Online : engine::NetOverride::Offline);
    world.Provide<engine::Preferences>(prefs.get());
    world.Provide<engine::Reachability>(&net);
    engine::TweenManager::Install(world);
    OmbrelSDK::OB_SingletonWorld::Get() = &world;
    fetchedListener = OmbrelSDK::ServicesManager::OnRemoteConfigFetched.Add([this](bool ok) { fetched.push_back(ok); });

    root = world.CreateRoot("Main");
    // Kept inactive while the tree is built, so fields assigned after AddComponent, such as
    // remoteSource and cachePath, are filled in before the components start at SetActive(true).
    root->SetActive(false);
    db = root->AddComponent<DataCore::DataBaseManager>(prefs.get());
    engine::Node* un = root->AddChild("UIManager");
    auto* text = un->AddChild("notiTxt")->AddComponent<engine::Text>();
    auto* img = un->AddChild("fadeImg")->AddComponent<engine::Image>();
    ui = un->AddComponent<CoreUI::UIManager>();
    ui->notiTxt = text;
    ui->fadeImg = img;
    overlayLayer = root->AddChild("adsLayer");
    overlayLayer->SetSizeDelta({1080, 1920});

    if (o.mediation) {
      engine::Node* mn = root->AddChild("MediationManager");
      auto* network = mn->AddComponent<OmbrelSDK::HouseAdNetwork>();
      network->mode = o.fill;
      network->overlayParent = overlayLayer;
      mediation = mn->AddComponent<OmbrelSDK::MediationManager>();
      qc = root->AddChild("CheckQC")->AddComponent<OmbrelSDK::CheckQC>();
      interAds = InterAds::InterAdsCustomController::Build(overlayLayer);
    }
    if (o.startServices) {
      services = root->AddChild("ServicesManager")->AddComponent<OmbrelSDK::ServicesManager>();
      services->remoteSource = o.source;
      services->cachePath = dir / "remote_config.json";
      services->http = o.http;
      services->settleFetches = o.settleFetches;
      services->onDataItem = [this](const std::string& s) { dataItems.push_back(s); };
      services->onBgRemoteConfig = [this](const std::string& s) { bgConfigs.push_back(s); };
    }
    root->SetActive(true);
    if (o.loadingScreen) {
      loading = root->AddChild("LoadingScreen")->AddComponent<CoreUI::LoadingScreen>();
      ui->loadingScr = loading;
      loading->Show();
    }
    Step();
  }
  // The listener goes first because it writes to `fetched`. The tree is destroyed while the
  // preferences, sink and defaults are still attached, and the globals are cleared before the
  // members they point to are destroyed.
  ~Scene() {
    OmbrelSDK::ServicesManager::OnRemoteConfigFetched.Remove(fetchedListener);
    world.DestroyImmediate(root);
    Reset();
    OmbrelSDK::SDKManager::Attach(nullptr);
    OmbrelSDK::OB_Data::Detach();
    OmbrelSDK::OB_SingletonWorld::Get() = nullptr;
  }
  // Runs before building, to drop what an earlier test left in the statics, and again after the
  // tree is gone, so no static instance refers to a destroyed component.
  static void Reset() {
    CoreUI::UIManager::ResetInstance();
    DataCore::DataBaseManager::ResetInstance();
    OmbrelSDK::ServicesManager::Reset();
    OmbrelSDK::MediationManager::Reset();
  }
  void Step(double dt = 1.0 / 60) {
    clock += dt;
    world.StepFrame(clock);
  }
  // Frames of 1/60 s for `seconds` of the virtual clock.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: Run(2) gives 120.5, so 120 frames, and a product
    // that lands just under a whole number loses none.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) Step();
  }
  // Frames with short real sleeps until `done` holds (transfers run on a worker thread).
  bool StepUntil(const std::function<bool()>& done) {
    // The limit is real time, while each pass adds 1/60 s to the virtual clock for about 1 ms of
    // sleep, so game timers run much faster than transfers here. A condition that already holds
    // costs no frame.
    const auto end = std::chrono::steady_clock::now() + sdktest::kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Looks at the last report, so a failed first fetch followed by a good activation, {false,
  // true}, counts as fetched.
  bool FetchedOk() const { return !fetched.empty() && fetched.back(); }

  // Every line of analytics.jsonl, parsed; a line that is not JSON fails the test.
  std::vector<nlohmann::json> Events() {
    // Without this wait, events sent just before the call could be absent from the file.
    sink->WaitWritten();
    std::vector<nlohmann::json> out;
    for (const auto& line : sdktest::Lines(sdktest::ReadRaw(sink->LogPath()))) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      EXPECT_TRUE(j.is_object()) << line;
      out.push_back(j);
    }
    return out;
  }
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& e : Events()) names.push_back(e.value("name", ""));
    return names;
  }
};

}  // namespace servicestest

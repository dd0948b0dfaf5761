// The game's scenes. The start scene holds only the LoadingScene, which loads the main scene:
// the long-lived objects (player record, catalog, spawner, coordinator), the layers every screen
// lives in, and the player's doll in world space between the background and the interface.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/FrameProbe.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataFolder.h"
#include "engine/assets/DecodeAhead.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/Boot.h"
#include "game/app/GameLayouts.h"
#include "game/character/CategoryController.h"
#include "game/debug/DebugOverlay.h"
#include "game/debug/FpsMeter.h"
#include "game/character/CharacterController.h"
#include "game/character/CharacterEffect.h"
#include "game/character/OutfitRules.h"
#include "game/character/ScreenShoot.h"
#include "game/system/DataBaseManager.h"
#include "game/system/ProgressionContent.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ombrel_sdk/CheckQC.h"
#include "game/ombrel_sdk/ConsentManager.h"
#include "game/system/NotificationChecker.h"
#include "game/system/SystemCheck.h"
#include "game/ui/popup/consent/ConsentPopupController.h"
#include "game/ui/popup/no_internet/NoInternetPopupController.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/ombrel_sdk/ServicesManager.h"
#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"
#include "game/ombrel_sdk/collapsible/CollapsibleBannerManager.h"
#include "game/ombrel_sdk/native/NativeAdManager.h"
#include "game/ombrel_sdk/mediation/CoordinatorAds.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/InterAdsCustomController.h"
#include "game/sound/SoundManager.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/general/LoadingText.h"
#include "game/ui/general/TransitionUI.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/game/tools/LookDrop.h"
#include "game/ui/screen/game/drop_gift/GiftDropPopup.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Clipboard.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/pk/PKScreen.h"
#include "game/ui/screen/pk_completed/PKCompletedScreen.h"
#include "game/ui/screen/scoring/ScoringScreen.h"
#include "game/ui/screen/themes/RandomThemeScreen.h"
#include "game/ui/screen/loading_screen/LoadingScene.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"

namespace game {

namespace {

using engine::Node;

// A burst of sparkles and hearts where the screen is touched.
CoreUI::ListVFXController* BuildTouchVfx(Node* parent) {
  Node* n = parent->AddChild("touchVfx");
  n->SetSizeDelta({10, 10});
  auto* vfx = n->AddComponent<CoreUI::ListVFXController>();
  for (const char* picture : {"UI/sparkle.png", "UI/fly_heart.png"}) {
    Node* sys = n->AddChild(picture);
    auto* ps = sys->AddComponent<engine::ParticleSystem>();
    ps->playOnEnable = false;
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rate = 0;
    ps->bursts = {{0, picture[3] == 's' ? 6 : 3}};
    ps->lifetime = {0.35f, 0.6f};
    ps->startSpeed = {140, 320};
    ps->startSize = {picture[3] == 's' ? 26.0f : 34.0f, picture[3] == 's' ? 44.0f : 48.0f};
    ps->startRotation = {-30, 30};
    ps->angularVelocity = {-180, 180};
    ps->drag = 2.5f;
    ps->shape.kind = engine::EmitterShape::Kind::Circle;
    ps->shape.radius = 8;
    ps->sizeOverLifetime = engine::LifetimeCurve::Linear(1, 0.2f);
    ps->colorOverLifetime = {{{0, engine::Color::White()}, {0.7f, engine::Color::White()},
                              {1, engine::Color::White().WithAlpha(0)}}};
    ps->sprite = CoreUI::kit::Picture(parent->world(), picture);
    vfx->ps.push_back(ps);
  }
  n->SetActive(false);
  return vfx;
}

// Soft flakes drifting down over the home screen.
CoreUI::ListVFXController* BuildSnowVfx(Node* parent) {
  Node* n = parent->AddChild("snowVfx");
  n->SetAnchors({0.5f, 1}, {0.5f, 1});
  auto* vfx = n->AddComponent<CoreUI::ListVFXController>();
  Node* sys = n->AddChild("flakes");
  sys->SetAnchoredPosition({0, 40});
  auto* ps = sys->AddComponent<engine::ParticleSystem>();
  ps->playOnEnable = false;
  ps->duration = 4;
  ps->rate = 7;
  ps->maxParticles = 120;
  ps->lifetime = {9, 13};
  ps->startSpeed = {60, 120};
  ps->startSize = {10, 22};
  ps->angularVelocity = {-40, 40};
  ps->gravity = {0, -6};
  ps->shape.kind = engine::EmitterShape::Kind::Box;
  ps->shape.boxSize = {1200, 10};
  ps->shape.direction = -90;
  ps->roundDots = true;
  ps->startColor = {engine::Color::White().WithAlpha(0.85f), engine::Color::FromHex("#FFE3F1").WithAlpha(0.9f)};
  vfx->ps.push_back(ps);
  n->SetActive(false);
  return vfx;
}

Node* Stretched(Node* parent, const char* name) {
  Node* n = parent->AddChild(name);
  n->StretchToParent();
  return n;
}

// The main scene is built over several frames. What it builds stays inactive until the last
// step, so no component runs (or wakes) on a half-built scene: every Awake sees its fields set
// and the scene complete, as when it was built in one frame.
struct HeldRoots {
  std::vector<engine::Ref<Node>> roots;
  Node* Hold(Node* root) {
    root->SetActive(false);
    roots.emplace_back(root);
    return root;
  }
  void Release() {
    for (auto& r : roots)
      if (r) r->SetActive(true);
    roots.clear();
  }
};

Node* HeldCanvas(engine::App& app, HeldRoots& held, std::string name, int sortingOrder, const char* layer) {
  return held.Hold(app.CreateCanvas(std::move(name), sortingOrder, layer));
}

std::shared_ptr<const engine::SkeletonData> LoadDoll(engine::App& app, const Session& session) {
  if (!session.data) return nullptr;
  auto path = session.data->Resolve("Doll/doll.skel.json");
  if (!path || !session.data->Exists("Doll/doll.skel.json")) {
    engine::log::Error("the doll's skeleton Doll/doll.skel.json is missing from the data folder; the doll will not show");
    return nullptr;
  }
  engine::Renderer* r = app.renderer();
  engine::DecodeAhead* ahead = session.pagesAhead.get();
  // On the real clock the pages fill in on later frames, behind the loading screen.
  const bool wait = app.config().virtualClock;
  return engine::SkeletonData::LoadFile(*path, [r, ahead, wait](const std::string& png) -> engine::TexturePtr {
    if (!r) return nullptr;
    if (engine::TexturePtr t = ahead ? ahead->Promise(png, *r, wait) : nullptr) return t;
    return r->LoadTexture(png);
  });
}

}  // namespace

void OpenAudio(engine::World& world, Session& session, bool virtualClock) {
  if (session.audio) return;
  engine::AudioSystem::Options audio;
  // A scripted run hears the same sounds however fast the worker is.
  audio.waitForDecodes = virtualClock;
  audio.dataDir = session.data ? session.data->Root() : std::string();
  // Through the data folder: a packaged clip whose bytes differ from its checksum never
  // reaches the decoder.
  if (const engine::DataFolder* data = session.data.get())
    audio.read = [data](const std::string& rel) -> std::optional<std::string> {
      if (!data->Exists(rel)) return std::nullopt;
      auto bytes = data->ReadBytes(rel);
      return bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    };
  session.audio = std::make_unique<engine::AudioSystem>(audio, world.time);
  world.Provide<engine::AudioSystem>(session.audio.get());
  engine::AudioSystem* a = session.audio.get();
  world.AddFrameStep(engine::World::Phase::AfterEvents, "audio", [a] { a->Update(); });
  // Every packaged clip decodes on a worker from now on (the music opens its stream), so
  // neither the frame that opens the audio nor a first tap decodes anything.
  if (session.data && session.data->Valid()) {
    std::vector<std::string> names;
    const std::string folder = engine::files::JoinPath(session.data->Root(), engine::AudioClipCache::kFolder);
    for (const std::string& file : engine::files::ListFolder(folder))
      if (file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0) names.push_back(file.substr(0, file.size() - 4));
    // The home screen's loop first: it is the one asked for at once.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return n == CoreSound::SoundManager::BGM; });
    a->Preload(names);
  }
}

// The service layer: the house ads draw on their own canvas above every screen; the ads switch
// listens before the start-up can report a fetch; the coordinator's hooks point at it.
engine::Task BuildServices(engine::App& app, Session& session, Node* main, CoreUI::UIManager* ui, HeldRoots& held) {
  const bool spread = !app.config().virtualClock;
  OmbrelSDK::OB_SingletonWorld::Get() = &app.world();
  OmbrelSDK::SDKManager::Start();
  Node* adsLayer = Stretched(HeldCanvas(app, held, "AdsCanvas", 50, "UI"), "adsLayer");
  InterAds::InterAdsCustomController::Build(adsLayer);

  OmbrelSDK::AdFill fill = OmbrelSDK::AdFill::Fill;
  if (!session.ads.empty() && !OmbrelSDK::ParseAdFill(session.ads, &fill))
    engine::log::Warn("--ads {} is not fill, nofill, fail or off; ads fill", session.ads);
  Node* mediationNode = main->AddChild("MediationManager");
  auto* network = mediationNode->AddComponent<OmbrelSDK::HouseAdNetwork>();
  network->mode = fill;
  network->overlayParent = adsLayer;
  // The second network (collapsible banner, native and app-open ads) shares the house network's
  // fill mode and timers.
  auto* second = mediationNode->AddComponent<OmbrelSDK::BannerNativeNetwork>();
  second->bannerParent = adsLayer;
  second->prebuildBanners = spread;
  auto* mediation = mediationNode->AddComponent<OmbrelSDK::MediationManager>();
  mediation->secondNetwork.init = [second](std::function<void()> ready) { second->Initialize(std::move(ready)); };
  // Native ads: slots 0 and 3 load in advance (the gallery's two ad cards); every other view
  // gets a slot of its own on its first request.
  auto* natives = main->AddChild("NativeAdManager")->AddComponent<OmbrelSDK::NativeAdManager>();
  natives->lstIndex = {0, 3};
  natives->network = second;
  engine::Ref<OmbrelSDK::NativeAdManager> nm(natives);
  mediation->secondNetwork.initNative = [nm] {
    if (nm) nm->Init();
  };
  mediation->secondNetwork.initAppOpen = [](bool show) {
    if (auto* aoa = OmbrelSDK::AppOpenAdManager::Instance()) aoa->Init(show);
  };
  // The collapsible banner: the ad start-up allows it, screens ask it to reload, full-screen ads
  // hide it. Held by reference, so a call after teardown does nothing rather than make another.
  auto* collapsible = main->AddChild(OmbrelSDK::CollapsibleBannerManager::kName)
                          ->AddComponent<OmbrelSDK::CollapsibleBannerManager>();
  collapsible->network = second;
  engine::Ref<OmbrelSDK::CollapsibleBannerManager> cb(collapsible);
  mediation->secondNetwork.allowCollapsible = [cb] {
    if (cb) cb->SetLoad();
  };
  mediation->secondNetwork.reloadCollapsible = [cb] {
    if (cb) cb->ReloadBanner();
  };
  mediation->secondNetwork.showCollapsible = [cb](bool show) {
    if (cb) cb->ShowBanner(show);
  };
  ui->reloadBannerHook = [cb] {
    if (cb) cb->ReloadBanner();
  };
  ui->stopReloadingBannerHook = [cb] {
    if (cb) cb->StopReloadingBanner();
  };
  if (session.services) {
    session.services->reloadBanner = [cb] {
      if (cb) cb->ReloadBanner();
    };
  }
  auto* qc = main->AddChild("CheckQC")->AddComponent<OmbrelSDK::CheckQC>();
  qc->forceOff = fill == OmbrelSDK::AdFill::Off;

  co_await engine::NextFrameIf(spread);

  // The consent form and the no-internet popup sit on their own canvas above the ads: both must
  // cover everything, the house ads included.
  Node* systemLayer = Stretched(HeldCanvas(app, held, "SystemCanvas", 60, "UI"), "systemLayer");
  auto* consent = main->AddChild("ConsentManager")->AddComponent<OmbrelSDK::ConsentManager>();
  consent->region = session.consentRegion.empty() ? "none" : session.consentRegion;
  consent->form = CoreUI::BuildConsentPopup(systemLayer)->GetComponent<CoreUI::ConsentPopupController>();
  qc->initConsent = [consent](OmbrelSDK::CheckQC::Action done, OmbrelSDK::CheckQC::Action pause,
                              OmbrelSDK::CheckQC::Action resume) {
    consent->InitConsent(std::move(done), std::move(pause), std::move(resume));
  };
  auto* systemCheck = main->AddChild("SystemCheck")->AddComponent<DataCore::SystemCheck>();
  systemCheck->_internetDailog =
      CoreUI::BuildNoInternetPopup(systemLayer)->GetComponent<CoreUI::NoInternetPopupController>();
  auto* notiChecker = main->AddChild("NotificationChecker")->AddComponent<DataCore::NotificationChecker>();
  if (auto* db = main->GetComponent<DataCore::DataBaseManager>()) {
    db->notiChecker = notiChecker;
    db->isRewardedAdReady = [] {
      auto* m = OmbrelSDK::MediationManager::Exists() ? OmbrelSDK::MediationManager::Instance() : nullptr;
      return m && m->_rewardAd && m->_rewardAd->IsReady();
    };
    // The first daily bonus opens by itself: silent while the popup is not in the game (the
    // player did not ask), the daily button says "Coming soon".
    db->showDailyBonusPopup = [] {
      auto* u = CoreUI::UIManager::Instance();
      if (u && u->CanSpawn("dailyPop")) u->SpawnDailyBonusPopup();
    };
  }

  auto* services = main->AddChild("ServicesManager")->AddComponent<OmbrelSDK::ServicesManager>();
  services->remoteSource = session.remoteConfig;
  if (services->remoteSource.empty() && session.data) {
    if (auto path = session.data->Resolve("RemoteConfig/server_values.json")) services->remoteSource = *path;
  }
  services->cachePath = OmbrelSDK::RemoteConfig::CachePathIn(session.profileDir);
  services->settleFetches = app.config().virtualClock;

  ui->hideInterAdsHook = [] { OmbrelSDK::CoordinatorAds::HideInterAds(); };
  ui->showInterAdsHook = [] { OmbrelSDK::CoordinatorAds::ShowInterAds(); };
  ui->isInteAdsLoadingActiveHook = [] { return OmbrelSDK::CoordinatorAds::IsInteAdsLoadingActive(); };
  ui->showResumeAdsHook = [] { OmbrelSDK::CoordinatorAds::ShowResumeAds(); };
  ui->showMrecHook = [](bool show) {
    if (auto* m = OmbrelSDK::MediationManager::Exists() ? OmbrelSDK::MediationManager::Instance() : nullptr)
      m->ShowMrec(show);
  };
}

// The frame-rate meter (--show-fps) on a canvas above the ads, and F1's overlay in a window
// (with --debug or in a development build): drawn after the game, fed every SDL event.
void BuildDebugTools(engine::App& app, Session& session, HeldRoots& held) {
  if (session.showFps) game::debug::FpsMeter::Create(HeldCanvas(app, held, "DebugCanvas", 100, "UI"));
  engine::Renderer* r = app.renderer();
  if (app.config().headless || !r || !session.debugTools) return;
  game::debug::DebugActions a;
  a.store = session.prefs.get();
  a.reachability = session.reachability.get();
  if (!session.ads.empty()) OmbrelSDK::ParseAdFill(session.ads, &a.adMode);
  a.setAdMode = [](OmbrelSDK::AdFill m) {
    if (auto* mm = OmbrelSDK::MediationManager::Instance()) mm->SetAdMode(m);
  };
  a.adStatus = [] {
    std::string out;
    if (auto* cb = OmbrelSDK::CollapsibleBannerManager::Exists() ? OmbrelSDK::CollapsibleBannerManager::Instance() : nullptr) {
      const auto& v = cb->_bannerView;
      out += fmt::format("Collapsible banner: {}, {:.0f} s since its last load, view {}", cb->canShow ? "allowed" : "off",
                         std::min(cb->intervalTime, 9999.0f),
                         !v ? "none" : v->Expanded() ? "expanded" : v->Visible() ? "shown" : "hidden");
    }
    if (auto* nm = OmbrelSDK::NativeAdManager::Exists() ? OmbrelSDK::NativeAdManager::Instance() : nullptr) {
      int loaded = 0;
      for (const auto& [index, b] : nm->dicIntBuilder) loaded += b && b->Native ? 1 : 0;
      for (const auto& [obj, slot] : nm->dicObjBuilder) loaded += slot.builder && slot.builder->Native ? 1 : 0;
      out += fmt::format("\nNative slots: {} loaded of {}", loaded, nm->dicIntBuilder.size() + nm->dicObjBuilder.size());
    }
    return out;
  };
  a.memory = [r] { return engine::FrameProbe::MemoryText(r); };
  a.adButtons = {{"Reload banner (screen request)", [] {
                    if (auto* cb = OmbrelSDK::CollapsibleBannerManager::Instance()) cb->ReloadBanner();
                  }},
                 {"Load banner now", [] {
                    if (auto* cb = OmbrelSDK::CollapsibleBannerManager::Instance()) cb->LoadAd();
                  }},
                 {"Reload native slots", [] {
                    auto* nm = OmbrelSDK::NativeAdManager::Instance();
                    if (!nm) return;
                    for (auto& [index, b] : nm->dicIntBuilder)
                      if (b) b->ReLoad();
                    for (auto& [obj, slot] : nm->dicObjBuilder)
                      if (slot.builder) slot.builder->ReLoad();
                  }}};
  using UI = CoreUI::UIManager;
  auto spawn = [](void (UI::*op)()) {
    return [op] {
      if (auto* u = UI::Instance()) (u->*op)();
    };
  };
  a.screens = {{"Home", spawn(&UI::SpawnHomeScreen)},
               {"Settings", spawn(&UI::SpawnSettingsPopup)},
               {"Background selection", spawn(&UI::SpawnBGSelectionScreen)},
               {"Battle", spawn(&UI::SpawnPKScreen)},
               {"Opponent", spawn(&UI::SpawnOpponent)},
               {"Archives", spawn(&UI::SpawnArchivesScreen)},
               {"Random theme", spawn(&UI::SpawnRandomThemeScreen)},
               {"Daily bonus", spawn(&UI::SpawnDailyBonusPopup)},
               {"Leaderboard", spawn(&UI::SpawnLeaderBoardPopup)},
               {"Avatars", spawn(&UI::SpawnAvatarsPopup)},
               {"Rate", spawn(&UI::SpawnRateView)},
               {"Collection", spawn(&UI::SpawnCollectionScreen)},
               {"Furniture", spawn(&UI::SpawnFurnitureScreen)}};
  session.debugOverlay = std::make_unique<game::debug::DebugOverlay>(std::move(a));
  game::debug::DebugOverlay* o = session.debugOverlay.get();
  if (!o->Init(r->Window(), r->Sdl())) return;
  app.AddEventHook([o](const void* e) { o->HandleEvent(e); });
  app.AddDrawHook([o] { o->Draw(); });
}

// The loading decodes pictures and clips on several workers at once, each in a malloc arena of
// its own that keeps the pages it freed (30-45 MB in a window at 540x960). Once the home screen
// is up and the decodes ahead are done, they go back to the system.
engine::Task TrimAfterLoading(std::weak_ptr<engine::DecodeAhead> ahead) {
  auto loaded = [ahead] {
    auto* ui = CoreUI::UIManager::Instance();
    auto a = ahead.lock();
    return ui && !ui->isFirstLoading && !ui->loadingScr->IsShowing() && (!a || a->Done());
  };
  auto wait = engine::WaitUntil(loaded);
  co_await wait;
  const engine::ProcessMemory before = engine::ReadProcessMemory();
  const auto start = std::chrono::steady_clock::now();
  malloc_trim(0);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const engine::ProcessMemory after = engine::ReadProcessMemory();
  engine::log::Info("loading over: {:.1f} MB of freed memory given back in {:.1f} ms (resident {:.1f} MB)",
                    (double(before.rss) - double(after.rss)) / 1048576.0, ms, double(after.rss) / 1048576.0);
}

// One part a frame, so that no frame of the loading holds the whole build: the record and the
// background, the doll, the interface's layers, the coordinator, the services, then the layouts
// and the one activation.
engine::Task BuildMainScene(engine::App& app, Session& session) {
  engine::World& world = app.world();
  // Runs on the virtual clock (scripts, tests) build it in the one frame their timings know.
  const bool spread = !app.config().virtualClock;
  HeldRoots held;
  // First, so that F1's overlay is there from the loading's first frames.
  BuildDebugTools(app, session, held);
  OpenAudio(world, session, app.config().virtualClock);
  // Drawing order: the background canvas, the dolls, then the interface.
  world.Layer("Background");
  world.Layer("Character");
  world.Layer("UI");

  Node* main = world.CreateRoot("Main");
  main->SetActive(false);  // fields first, then every Awake sees a complete scene

  auto* db = main->AddComponent<DataCore::DataBaseManager>(session.prefs.get());
  // The progress track and the items badged as new, before the record's first frame unlocks
  // the items of reached steps. A missing or damaged file leaves an empty track (no step to
  // reach, no badge) with one line naming it.
  if (session.data) {
    DataCore::ProgressionContent progression;
    std::string why;
    auto text = session.data->ReadText(DataCore::ProgressionContent::PATH);
    if (text && DataCore::ProgressionContent::Parse(*text, &progression, &why)) progression.ApplyTo(*db);
    else engine::log::Warn("{}: {}; the game runs without a progress track", DataCore::ProgressionContent::PATH,
                           text ? why : "missing");
  }
  auto* catalog = main->AddChild("CategoryController")->AddComponent<SimpleDoll::CategoryController>();
  if (session.data) {
    // A missing or damaged file is named by the catalog when it reads the text.
    if (auto text = session.data->ReadText("Catalog/data_item.json")) catalog->dataDefault = *text;
  }

  // The background behind every screen.
  Node* bgCanvas = HeldCanvas(app, held, "BackgroundCanvas", -10, "Background");
  Node* gameBG = Stretched(bgCanvas, "gameBG");
  auto* bgImage = gameBG->AddComponent<engine::Image>();
  bgImage->raycastTarget = false;
  // Backgrounds keep their proportions on taller and wider screens: they cover the canvas and
  // overflow it on one axis rather than stretch.
  bgImage->preserveAspect = true;
  bgImage->coverRect = true;
  gameBG->SetActive(false);

  co_await engine::NextFrameIf(spread);

  // The player's doll, in world units (100 layout units each).
  Node* worldRoot = held.Hold(app.WorldRoot());
  Node* dollNode = worldRoot->AddChild("Player");
  session.doll = LoadDoll(app, session);
  co_await engine::NextFrameIf(spread);
  auto* skeleton = dollNode->AddComponent<engine::SkeletonRenderer>(session.doll);
  skeleton->unitScale = engine::SkeletonRenderer::kWorldUnitScale;
  auto* doll = dollNode->AddComponent<SimpleDoll::CharacterController>();
  doll->skeletonAnimation = skeleton;
  if (session.data) {
    if (auto text = session.data->ReadText("Doll/tracks.json")) {
      const auto j = nlohmann::json::parse(*text, nullptr, false);
      if (j.is_object() && j.contains("tracks") && j["tracks"].is_array()) {
        for (const auto& t : j["tracks"])
          if (t.is_string()) session.dollTracks.push_back(t.get<std::string>());
        if (session.dollTracks.size() != j["tracks"].size() || session.dollTracks.empty())
          engine::log::Warn("Doll/tracks.json: {} of {} tracks are names; the rest do not play",
                            session.dollTracks.size(), j["tracks"].size());
        doll->tracks = session.dollTracks;
      } else {
        engine::log::Error("Doll/tracks.json is not a track list; the doll will not animate");
      }
    } else {
      engine::log::Error("Doll/tracks.json is missing or unreadable; the doll will not animate");
    }
  }
  dollNode->SetLayer(world.Layer("Character"));
  // The doll's effects and its snapshot cameras, built under it.
  doll->characterEffect = SimpleDoll::CharacterEffect::Build(dollNode);
  doll->screenShoot = SimpleDoll::BuildSnapshotRig(dollNode, worldRoot);
  Node* assetTrans = worldRoot->AddChild("assetTrans");
  co_await engine::NextFrameIf(spread);

  // The loading screen's and the transition's pictures come from workers: on the real clock
  // the build goes on once they are decoded and uploaded, rather than wait for them inside a
  // frame.
  if (engine::DecodeAhead* ahead = session.pagesAhead.get(); ahead && !app.config().virtualClock && session.data) {
    std::vector<std::string> paths;
    for (const char* name : {"UI/loading.png", "UI/transition_strip.png"})
      if (auto path = session.data->Resolve(name)) paths.push_back(*path);
    auto decoded = [ahead, paths] {
      return std::all_of(paths.begin(), paths.end(), [ahead](const std::string& p) { return ahead->Arrived(p); });
    };
    if (!decoded()) {
      auto wait = engine::WaitUntil(decoded);
      co_await wait;
    }
  }

  // The interface: screens, popups, then the top layer with the toast and the fade.
  Node* canvas = HeldCanvas(app, held, "Canvas", 0, "UI");
  Node* screenTrans = Stretched(canvas, "screenTrans");
  Node* popupTrans = Stretched(canvas, "popupTrans");
  Node* loading = Stretched(canvas, "LoadingScreen");
  loading->SetActive(false);  // its components get their fields before their first enable
  CoreUI::kit::AddImage(loading, "UI/loading.png", true);  // covers and swallows every tap
  auto* loadingTxt = CoreUI::kit::AddLabel(loading, "loadingTxt", "Loading", 60, {700, 100}, {0, -700});
  loading->AddComponent<CoreUI::LoadingText>()->loadingTxt = loadingTxt;
  auto* loadingScr = loading->AddComponent<CoreUI::LoadingScreen>();
  // No resume advertisement over the loading screen, nor in the second after it.
  loadingScr->setSkipResumeAds = [](bool skip) { OmbrelSDK::MediationManager::IsSkipResumeAds = skip; };
  loading->SetActive(false);

  co_await engine::NextFrameIf(spread);

  Node* transition = Stretched(canvas, "TransitionUI");
  Node* strip = transition->AddChild("contentRect");
  strip->SetAnchors({0, 0.5f}, {0, 0.5f});
  strip->SetPivot({0, 0.5f});
  auto* stripImg = CoreUI::kit::AddImage(strip, "UI/transition_strip.png", true);
  stripImg->type = engine::Image::Type::Simple;
  auto* transitionUI = transition->AddComponent<CoreUI::TransitionUI>();
  transitionUI->contentRect = strip;

  co_await engine::NextFrameIf(spread);

  Node* highestParent = Stretched(canvas, "highestParent");
  Node* fade = Stretched(highestParent, "fadeImg");
  auto* fadeImg = fade->AddComponent<engine::Image>();
  fadeImg->color = engine::Color::FromHex("#FFF6EC");
  // The toast has a canvas of its own above the advertisements (below the system popups): a
  // "Save failed" or "Coming soon" must be read even while a medium rectangle covers the middle.
  engine::Text* notiTxt = CoreUI::BuildToast(Stretched(HeldCanvas(app, held, "ToastCanvas", 55, "UI"), "toastLayer"));

  CoreUI::ListVFXController* touchVfx = BuildTouchVfx(highestParent);
  CoreUI::ListVFXController* snowVfx = BuildSnowVfx(Stretched(bgCanvas, "snowLayer"));
  // Rooms sit on the background canvas: behind the doll, under the room screen's buttons.
  Node* furnitureTrans = Stretched(bgCanvas, "furnitureTrans");

  co_await engine::NextFrameIf(spread);

  auto* spawner = main->AddChild("AssetsManager")->AddComponent<CoreUI::AssetsManager>();
  spawner->screenTrans = screenTrans;
  spawner->popupTrans = popupTrans;
  spawner->assetTrans = assetTrans;
  spawner->furnitureTrans = furnitureTrans;
  spawner->prepareTexts = spread;

  Node* soundNode = main->AddChild("SoundManager");
  auto* sound = soundNode->AddComponent<CoreSound::SoundManager>();
  sound->poolTrans = CoreSound::SoundManager::BuildPool(soundNode, 12);
  // The battle screens report here once the coordinator makes them.
  sound->showingScreens = [] {
    CoreSound::SoundManager::ShowingScreens screens;
    auto* u = CoreUI::UIManager::Instance();
    screens.dressUp = u && u->gameScr && u->gameScr->node().activeInHierarchy();
    screens.themeDraw = u && u->randThemeScr && u->randThemeScr->node().activeInHierarchy();
    screens.battleIntro = u && u->pkScr && u->pkScr->node().activeInHierarchy();
    screens.scoring = u && u->scoringScr && u->scoringScr->node().activeInHierarchy();
    screens.battleResult = u && u->pkCompletedScr && u->pkCompletedScr->node().activeInHierarchy();
    return screens;
  };

  auto* ui = main->AddChild("UIManager")->AddComponent<CoreUI::UIManager>();
  ui->transitionUI = transitionUI;
  ui->applicationVersion = PASTELIA_VERSION;
  ui->touchVfx = touchVfx;
  ui->snowVfx = snowVfx;
  ui->highestCanvas = canvas->GetComponent<engine::Canvas>();

  ui->loadingScr = loadingScr;
  ui->gameBG = bgImage;
  ui->player = doll;
  ui->highestParent = highestParent;
  ui->notiTxt = notiTxt;
  ui->fadeImg = fadeImg;
  // Saved looks live in the profile; the worker's results settle each frame on the virtual clock.
  ui->persistentDataPath = session.profileDir;
  ui->settleArchiveWork = app.config().virtualClock;
  // Scripted and test runs (the virtual clock) never write the player's picture folder: their
  // album lives in the profile, which a script run without --profile makes and removes.
  if (app.config().virtualClock) ui->picturesDir = engine::files::JoinPath(session.profileDir, "Pictures");
  if (session.data) {
    // Decoded on a worker since the boot.
    std::shared_ptr<engine::Bitmap> px = session.archivePlaceholder.valid() ? session.archivePlaceholder.get() : nullptr;
    if (px) {
      ui->defaultArchivePixels = px;
      if (engine::Renderer* r = app.renderer()) ui->defaultArchiveTex = r->CreateTexture(*px, "Gallery/placeholder.png");
    }
    if (!ui->defaultArchiveTex) engine::log::Warn("the saved looks' placeholder Gallery/placeholder.png is missing or damaged; a failed snapshot saves no picture");
  }
  if (session.data) {
    if (auto text = session.data->ReadText("Catalog/default_items.txt")) {
      // Damaged lines are dropped (and logged) here, so no start draws a garbage outfit.
      for (const auto& line : SimpleDoll::OutfitRules::OutfitLines(*text, "Catalog/default_items.txt"))
        ui->defaultItems += line + "\n";
    } else {
      engine::log::Warn("no starter outfits packaged (Catalog/default_items.txt)");
    }
  }

  // What the shared widgets ask of the game.
  session.hooks = std::make_unique<CoreUI::UIHooks>();
  session.hooks->playSound = [](const std::string& clip) {
    if (auto* s = CoreSound::SoundManager::Instance()) s->PlaySound(clip);
  };
  session.hooks->stopSound = [](const std::string& clip) {
    if (auto* s = CoreSound::SoundManager::Instance()) s->StopSound(clip);
  };
  session.hooks->showMrec = [](bool show) {
    if (auto* m = OmbrelSDK::MediationManager::Exists() ? OmbrelSDK::MediationManager::Instance() : nullptr)
      m->ShowMrec(show);
  };
  session.hooks->remoteBool = [](const std::string& key) { return OmbrelSDK::OB_Data::GetBoolData(key); };
  session.hooks->uiHeight = [] {
    auto* u = CoreUI::UIManager::Instance();
    return u ? u->UI_Height : 1920.0f;
  };
  world.Provide<CoreUI::UIHooks>(session.hooks.get());
  // Advertisements and the screens still to come: unset slots answer "no advertisement" and
  // "not made yet" until the service layer and those screens wire them.
  session.services = std::make_unique<CoreUI::GameServices>();
  session.services->showRewarded = [](CoreUI::GameServices::Rewarded done) {
    auto* m = OmbrelSDK::MediationManager::Instance();
    if (m) m->ShowRewarded(std::move(done));
    else if (done) done(false);
  };
  session.services->showInterAds = [] {
    if (auto* u = CoreUI::UIManager::Instance()) u->ShowInterAds();
  };
  session.services->isFullScreenAdShowing = [] { return OmbrelSDK::MediationManager::IsShowingAds; };
  session.services->hasBGSelectionScreen = [] {
    auto* u = CoreUI::UIManager::Instance();
    return u && u->bgSelectionScr;
  };
  session.services->isDropGiftPopupShowing = [] {
    auto* u = CoreUI::UIManager::Instance();
    return u && u->dropGiftPop && u->dropGiftPop->IsShowing();
  };
  world.Provide<CoreUI::GameServices>(session.services.get());
  // Runs on the virtual clock (headless, play scripts) keep to the program's own clipboard, so
  // what another program copied never changes a scripted run.
  session.clipboard = std::make_unique<engine::Clipboard>(app.virtualClock() == nullptr);
  world.Provide<engine::Clipboard>(session.clipboard.get());
  session.lookInbox = std::make_unique<CoreUI::LookInbox>();
  world.Provide<CoreUI::LookInbox>(session.lookInbox.get());
  CoreUI::LookDrop::Install(app, session.lookFile);
  co_await engine::NextFrameIf(spread);

  auto services = BuildServices(app, session, main, ui, held);
  co_await services;
  co_await engine::NextFrameIf(spread);

  RegisterGameLayouts(world, session, *ui);
  held.Release();
  main->SetActive(true);
  if (spread) main->StartCoroutine(TrimAfterLoading(session.pagesAhead));
}

void BuildStartScene(engine::App& app, Session& session) {
  engine::World& world = app.world();
  Node* start = world.CreateRoot("StartScene");
  start->AddComponent<CoreUI::LoadingScene>();
  engine::App* a = &app;
  Session* s = &session;
  engine::Ref<Node> startRef(start);
  CoreUI::LoadingScene::SetSceneLoader([a, s, startRef](int index) {
    if (index != 1) {
      engine::log::Error("LoadingScene: there is no scene {}", index);
      return;
    }
    if (!startRef) return;
    // The start scene carries the build and goes once the main scene stands.
    auto build = [](engine::App& app, Session& session, engine::Ref<Node> start) -> engine::Task {
      auto parts = BuildMainScene(app, session);
      co_await parts;
      if (start) app.world().Destroy(start.Get());
    };
    startRef->StartCoroutine(build(*a, *s, startRef));
  });
}

}  // namespace game

#include "game/app/Boot.h"

#include <SDL.h>

#include <future>

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataFolder.h"
#include "engine/assets/DecodeAhead.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Reachability.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/debug/DebugOverlay.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/OB_Singleton.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/game/tools/LookDrop.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "sdk/providers/AnalyticsSink.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/ProfileLock.h"
#include "engine/testing/PreferenceCommands.h"
#include "engine/testing/ScriptRunner.h"

namespace game {

Session::~Session() {
  OmbrelSDK::OB_SingletonWorld::Get() = nullptr;
  OmbrelSDK::SDKManager::Attach(nullptr);
  OmbrelSDK::OB_Data::Detach();
}


namespace {
// A windowed player never sees stderr: the refusal of a second copy is said in a box as well.
// The call blocks until the player closes the box; headless runs have nobody to read it.
void TellAboutTheOtherCopy(engine::App& app) {
  if (app.config().headless) return;
  SDL_Window* window = app.renderer() ? app.renderer()->Window() : nullptr;
  if (window) SDL_HideWindow(window);  // an empty game window behind the box says nothing useful
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Pastelia is already running",
                               "Pastelia is already open with this saved game in another window.\n\n"
                               "Close the other Pastelia first, then start it again.",
                               nullptr) != 0)
    engine::log::Warn("could not show the already-running message: {}", SDL_GetError());
  else
    engine::log::Info("the player was told in a message box that another copy is running");
}

// The doll's atlas pages are the largest pictures the main scene needs at once: they decode on
// workers from the start, the frame that builds the scene gets textures still empty, and one
// page a frame is uploaded once decoded, behind the loading screen. On the virtual clock the
// build waits for them instead, so scripted runs never see an empty page.
void StartDecodingPages(engine::App& app, Session& session) {
  if (!session.data || !session.data->Valid()) return;
  // The loading screen's and the transition's full-screen pictures are built with the main
  // scene too, the two largest of the interface kit.
  std::vector<std::string> kit, pages;
  for (const char* name : {"UI/loading.png", "UI/transition_strip.png"})
    if (session.data->Exists(name))
      if (auto path = session.data->Resolve(name)) kit.push_back(*path);
  const std::string folder = engine::files::JoinPath(session.data->Root(), "Doll");
  if (engine::files::IsFolder(folder))
    for (const std::string& name : engine::files::ListFolder(folder))
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        if (auto path = session.data->Resolve("Doll/" + name)) pages.push_back(*path);
  // The saved looks' placeholder, whole (its pixels are kept as they are).
  if (session.data->Exists("Gallery/placeholder.png"))
    if (auto path = session.data->Resolve("Gallery/placeholder.png"))
      session.archivePlaceholder = std::async(std::launch::async, [p = *path]() -> std::shared_ptr<engine::Bitmap> {
        auto px = engine::codec::DecodeFile(p);
        return px ? std::make_shared<engine::Bitmap>(std::move(*px)) : nullptr;
      });
  if (pages.empty() && kit.empty()) return;
  session.pagesAhead = std::make_shared<engine::DecodeAhead>();
  // Interface pictures are taken from here when started here (UiKit).
  app.world().Provide<engine::DecodeAhead>(session.pagesAhead.get());
  // A window that shows the reference canvas at half size or less draws the doll and these
  // full-screen pictures at half their size at most: they are kept at that size (a quarter of
  // the memory).
  engine::Renderer* r = app.renderer();
  const int shrink = r && r->PixelsPerUnit() <= 0.5f ? 2 : 1;
  session.pagesAhead->Start(kit, shrink, true);  // the build waits for these: first
  session.pagesAhead->Start(pages, shrink);
  std::weak_ptr<engine::DecodeAhead> ahead = session.pagesAhead;
  // Pictures loaded the usual way (the interface kit) take the texture promised here, or wait
  // for their decode when it was begun here; the doll's pages are promised (see LoadDoll).
  if (r)
    r->SetLoadAhead([ahead, r](const std::string& path) -> engine::TexturePtr {
      auto a = ahead.lock();
      if (!a) return nullptr;
      if (engine::TexturePtr t = a->Promised(path)) return t;
      return a->Promise(path, *r, true);
    });
  if (app.config().virtualClock || !r) return;
  // Uploaded band by band as soon as they are decoded; the build waits until they are in.
  for (const std::string& path : kit) session.pagesAhead->Promise(path, *r, false);
  app.world().AddFrameStep(engine::World::Phase::AfterEvents, "decoded pages", [ahead, r] {
    if (auto a = ahead.lock()) a->Pump(*r);
  });
}
}  // namespace

std::unique_ptr<Session> Boot(engine::App& app, const BootOptions& options) {
  auto session = std::make_unique<Session>();
  session->profileDir = engine::files::ResolveProfileDir(options.profileDir);
  session->consentRegion = options.consentRegion;
  // A profile path that cannot be a folder (a file, a FIFO, a device) leaves nothing to lock
  // or write: the run plays with its values in memory and the home screen says so.
  const bool profileUsable = !session->profileDir.empty();
  if (!profileUsable) {
    engine::log::Error("no profile folder could be made at {}; nothing will be saved this run", options.profileDir);
    session->profileDir = options.profileDir;
  }
  std::string whyNot;
  if (profileUsable) session->lock = engine::ProfileLock::Acquire(session->profileDir, &whyNot);
  if (profileUsable && !session->lock) {
    engine::log::Error("{}", whyNot);
    TellAboutTheOtherCopy(app);
    return nullptr;
  }
  if (profileUsable) engine::log::OpenFile(engine::files::JoinPath(session->profileDir, "pastelia.log"));
  engine::log::Info("profile: {}", session->profileDir);
  // Held alone under the lock: a write a killed run left half-done is only a stray temporary.
  if (session->lock)
    for (const char* sub : {"", "Thumbnails", "Screenshots"})
      engine::files::RemoveStaleTemporaries(engine::files::JoinPath(session->profileDir, sub));

  session->prefs = engine::Preferences::Open(session->profileDir);
  if (session->prefs) app.world().Provide<engine::Preferences>(session->prefs.get());

  session->data = std::make_unique<engine::DataFolder>(engine::DataFolder::Locate(options.dataDir));
  if (!session->data->Valid()) engine::log::Warn("no packaged data folder found; pictures and sounds will be missing");
  app.world().Provide<engine::DataFolder>(session->data.get());

  std::vector<OmbrelSDK::RemoteConfigData> defaults;
  if (auto text = session->data->ReadText("RemoteConfig/RemoteConfigData.json")) {
    if (auto parsed = OmbrelSDK::OB_Data::ParseDefaults(*text)) defaults = std::move(*parsed);
  } else {
    engine::log::Warn("RemoteConfig/RemoteConfigData.json is missing or unreadable; every remote key reads as 0, "
                      "false or nothing");
    engine::log::Warn("====> Ombrel SDK: Remote Config not set");
  }
  OmbrelSDK::OB_Data::Attach(session->prefs.get(), std::move(defaults));

  engine::World& world = app.world();
  engine::Renderer* renderer = app.renderer();
  engine::AsyncLoaderSettings loads;
  loads.settleEachFrame = app.config().virtualClock;
  session->assets = std::make_unique<engine::Assets>(
      world, *session->data,
      [renderer](const engine::Bitmap& pixels, const std::string& name) -> engine::TexturePtr {
        return renderer ? renderer->CreateTexture(pixels, name) : nullptr;
      },
      loads);

  session->reachability =
      std::make_unique<engine::Reachability>(&app.clock(), engine::Reachability::Probe{}, engine::Reachability::Recheck::Background);
  engine::NetOverride net = engine::NetOverride::Auto;
  if (!options.net.empty() && engine::ParseNetOverride(options.net, &net)) session->reachability->SetOverride(net);
  world.Provide<engine::Reachability>(session->reachability.get());

  // The audio device opens with the main scene, not before the first frame: opening it can take
  // a tenth of a second (longer when the sound server is missing), time the first frame needs.

  OmbrelSDK::AnalyticsOptions analytics;
  analytics.profileDir = session->profileDir;
  analytics.postUrl = options.analyticsUrl;
  // Where consent is asked, nothing is written or sent before the answer (ConsentManager).
  if (options.consentRegion == "eea") analytics.consent = OmbrelSDK::Consent::Pending;
  session->remoteConfig = options.remoteConfig;
  session->ads = options.ads;
  session->showFps = options.showFps;
  session->debugTools = options.debugTools;
  session->lookFile = options.look;
  session->analytics = std::make_unique<OmbrelSDK::AnalyticsSink>(analytics);
  OmbrelSDK::SDKManager::Attach(session->analytics.get());

  if (!options.demo) StartDecodingPages(app, *session);
  if (options.demo) BuildDemoScene(app, *session);
  else BuildStartScene(app, *session);
  return session;
}

}  // namespace game

#pragma once
// Start-up of the game inside a running App: the profile (its lock, the log file, the
// preference store), the packaged data folder, and the first scene.
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class App;
class Assets;
struct Bitmap;
class AudioSystem;
class Clipboard;
class Preferences;
class ProfileLock;
class DataFolder;
class DecodeAhead;
class Reachability;
class SkeletonData;
namespace testing {
class ScriptRunner;
}
}  // namespace engine

namespace OmbrelSDK {
class AnalyticsSink;
}
namespace CoreUI {
struct UIHooks;
struct GameServices;
struct LookInbox;
}

namespace game {
namespace debug {
class DebugOverlay;
}

struct BootOptions {
  std::string dataDir;     // --data; empty: located beside the program
  std::string consentRegion;  // --consent-region: "eea" asks for consent; empty or "none": no form
  std::string profileDir;  // --profile; empty: the per-user folder
  std::string programPath;
  std::string net;         // --net: "online", "offline" or empty (the interfaces decide)
  std::string remoteConfig;  // --remote-config: URL or file; empty: the embedded server document
  std::string ads;           // --ads: fill|nofill|fail|off; empty: fill
  std::string analyticsUrl;  // --analytics-url
  bool showFps = false;    // --show-fps: the frame-rate meter
  bool demo = false;       // --demo: the engine's widget demo instead of the game
  bool debugTools = false;  // --debug or a development build: F1's overlay in a window
  std::string look;         // --look: a picture whose look the dress-up screen opens wearing
};

// The screen shown on top (the loading screen while it covers everything); empty when none.
std::string TopScreen();

// What a running game holds for its whole run; destroyed before the App.
class Session {
 public:
  virtual ~Session();
  // The game's own play-script commands (preference checks and sets, and more as screens land).
  virtual void AddScriptCommands(engine::testing::ScriptRunner& runner);

  std::unique_ptr<engine::ProfileLock> lock;
  std::unique_ptr<engine::Preferences> prefs;
  std::unique_ptr<engine::DataFolder> data;
  std::unique_ptr<engine::Assets> assets;
  // The doll's atlas pages, decoded on workers while the loading screen shows.
  std::shared_ptr<engine::DecodeAhead> pagesAhead;
  // The saved looks' placeholder picture, decoded on a worker from the boot (null: missing or
  // damaged); the main scene takes it.
  std::future<std::shared_ptr<engine::Bitmap>> archivePlaceholder;
  std::unique_ptr<engine::Reachability> reachability;
  std::unique_ptr<engine::AudioSystem> audio;
  std::unique_ptr<OmbrelSDK::AnalyticsSink> analytics;
  std::unique_ptr<CoreUI::UIHooks> hooks;
  std::unique_ptr<CoreUI::GameServices> services;
  std::unique_ptr<engine::Clipboard> clipboard;
  std::unique_ptr<CoreUI::LookInbox> lookInbox;
  std::string lookFile;  // --look
  // The doll's skeleton (shared by the player and the opponent) and its track names.
  std::shared_ptr<const engine::SkeletonData> doll;
  std::vector<std::string> dollTracks;
  std::string profileDir;
  std::string consentRegion;  // --consent-region, read when the consent step is made
  // The service flags, read when the main scene makes the service objects.
  std::string remoteConfig;
  std::string ads;
  bool showFps = false;
  bool debugTools = false;
  // F1's overlay; last, so it goes before the store and the network check it points at.
  std::unique_ptr<debug::DebugOverlay> debugOverlay;
};

// Null (with a log line saying why) when the profile is in use by another running game or
// cannot be made.
std::unique_ptr<Session> Boot(engine::App& app, const BootOptions& options);

// The engine's widget demo: widgets, tweens and a routine (--demo).
void BuildDemoScene(engine::App& app, const Session& session);

// The game: the start scene, which loads the main scene (the coordinator, the spawner, the
// player record, the catalog, the doll and the layers every screen lives in).
void BuildStartScene(engine::App& app, Session& session);

}  // namespace game

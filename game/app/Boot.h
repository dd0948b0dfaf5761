#pragma once
// Start-up of the game inside a running App: the profile (its lock, the log file, the
// preference store), the packaged data folder, and the first scene.
#include <memory>
#include <string>

namespace engine {
class App;
class Preferences;
class ProfileLock;
class DataFolder;
namespace testing {
class ScriptRunner;
}
}  // namespace engine

namespace game {

struct BootOptions {
  std::string dataDir;     // --data; empty: located beside the program
  std::string profileDir;  // --profile; empty: the per-user folder
  std::string programPath;
};

// What a running game holds for its whole run; destroyed before the App.
class Session {
 public:
  virtual ~Session();
  // The game's own play-script commands (preference checks and sets, and more as screens land).
  virtual void AddScriptCommands(engine::testing::ScriptRunner& runner);

  std::unique_ptr<engine::ProfileLock> lock;
  std::unique_ptr<engine::Preferences> prefs;
  std::unique_ptr<engine::DataFolder> data;
  std::string profileDir;
};

// Null (with a log line saying why) when the profile is in use by another running game or
// cannot be made.
std::unique_ptr<Session> Boot(engine::App& app, const BootOptions& options);

// The scene shown until the game's own screens take over: widgets, tweens and a routine.
void BuildDemoScene(engine::App& app, const Session& session);

}  // namespace game

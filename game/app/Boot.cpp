#include "game/app/Boot.h"

#include "engine/app/App.h"
#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/ProfileLock.h"
#include "engine/testing/PreferenceCommands.h"
#include "engine/testing/ScriptRunner.h"

namespace game {

Session::~Session() = default;

void Session::AddScriptCommands(engine::testing::ScriptRunner& runner) {
  if (prefs) engine::testing::AddPreferenceCommands(runner, *prefs);
}

std::unique_ptr<Session> Boot(engine::App& app, const BootOptions& options) {
  auto session = std::make_unique<Session>();
  session->profileDir = engine::files::ResolveProfileDir(options.profileDir);
  if (session->profileDir.empty()) {
    engine::log::Error("no profile folder could be made; giving up");
    return nullptr;
  }
  std::string whyNot;
  session->lock = engine::ProfileLock::Acquire(session->profileDir, &whyNot);
  if (!session->lock) {
    engine::log::Error("{}", whyNot);
    return nullptr;
  }
  engine::log::OpenFile(engine::files::JoinPath(session->profileDir, "pastelia.log"));
  engine::log::Info("profile: {}", session->profileDir);

  session->prefs = engine::Preferences::Open(session->profileDir);
  if (session->prefs) app.world().Provide<engine::Preferences>(session->prefs.get());

  session->data = std::make_unique<engine::DataFolder>(engine::DataFolder::Locate(options.dataDir));
  if (!session->data->Valid()) engine::log::Warn("no packaged data folder found; pictures and sounds will be missing");
  app.world().Provide<engine::DataFolder>(session->data.get());

  BuildDemoScene(app, *session);
  return session;
}

}  // namespace game

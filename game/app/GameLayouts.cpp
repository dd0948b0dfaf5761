#include "game/app/GameLayouts.h"

#include "engine/assets/Assets.h"
#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/app/Boot.h"
#include "game/ui/popup/settings/SettingsPopupController.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace game {

std::string FontPath(const Session& session, const char* relPath) {
  if (session.data && session.data->Exists(relPath))
    if (auto p = session.data->Resolve(relPath)) return *p;
  engine::log::Warn("font {} is missing from the data folder", relPath);
  return {};
}

void RegisterGameLayouts(engine::World& world, Session& session, CoreUI::UIManager& ui) {
  auto* assets = world.Get<engine::Assets>();
  if (!assets) {
    engine::log::Error("no asset service: no screen can be spawned");
    return;
  }
  (void)session;
  (void)ui;
  assets->layouts().RegisterAll({
      {"homeScr", CoreUI::BuildHomeScreen},
      {"settingsPop", CoreUI::BuildSettingsPopup},
  });
}

}  // namespace game

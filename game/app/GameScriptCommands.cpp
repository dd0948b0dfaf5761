// The game's own play-script commands: network switching and the screen the coordinator shows.
#include <string>

#include "engine/platform/Reachability.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/testing/Driver.h"
#include "engine/testing/PreferenceCommands.h"
#include "engine/testing/ScriptRunner.h"
#include "game/app/Boot.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"

namespace game {

namespace {

// The loading screen while it covers everything, else the last active screen of the screen
// layer (the one drawn on top); empty when none shows.
std::string TopScreen() {
  CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
  if (ui && ui->loadingScr && ui->loadingScr->IsShowing()) return ui->loadingScr->node().name();
  CoreUI::AssetsManager* am = CoreUI::AssetsManager::Instance();
  if (!am || !am->screenTrans) return {};
  const engine::Node* layer = am->screenTrans.Get();
  for (size_t i = layer->ChildCount(); i-- > 0;) {
    const engine::Node* n = layer->Child(i);
    if (n->activeSelf() && !n->IsDestroying()) return n->name();
  }
  return {};
}

}  // namespace

void Session::AddScriptCommands(engine::testing::ScriptRunner& runner) {
  if (prefs) engine::testing::AddPreferenceCommands(runner, *prefs);

  runner.Add("net", [](engine::testing::Driver& d, const std::string& a, std::string* why) {
    auto* net = d.world().Get<engine::Reachability>();
    engine::NetOverride mode;
    if (!net || !engine::ParseNetOverride(a, &mode)) {
      *why = "net takes online, offline or auto";
      return false;
    }
    net->SetOverride(mode);
    return true;
  });

  runner.Add("expect screen", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    const std::string shown = TopScreen();
    if (shown == a) return true;
    *why = "the screen shown is \"" + shown + "\", not \"" + a + "\"";
    return false;
  });
}

}  // namespace game

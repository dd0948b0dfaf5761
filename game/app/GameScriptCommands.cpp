// The game's own play-script commands: network switching, the screen the coordinator shows, and
// for the dress-up scripts what a rewarded advertisement answers, keys, drags, a look's bonus,
// the confirm popup and a battle look started straight on a theme.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "engine/platform/Reachability.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/testing/Driver.h"
#include "engine/testing/PreferenceCommands.h"
#include "engine/testing/ScriptRunner.h"
#include "engine/ui/EventSystem.h"
#include "game/app/Boot.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"

namespace game {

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

  runner.Add("ads", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    OmbrelSDK::AdFill mode;
    if (!OmbrelSDK::ParseAdFill(a, &mode) || mode == OmbrelSDK::AdFill::Off) {
      *why = "ads takes fill, nofill or fail";
      return false;
    }
    auto* m = OmbrelSDK::MediationManager::Exists() ? OmbrelSDK::MediationManager::Instance() : nullptr;
    if (!m) {
      *why = "there is no mediation in this scene";
      return false;
    }
    m->SetAdMode(mode);
    return true;
  });

  // expect time-scale N: game time's scale (0 while a consent form or the no-internet popup is
  // up). mark game-time, then expect game-time still|moving: whether game time (and with it
  // every animation on it) advanced since the mark.
  runner.Add("expect time-scale", [](engine::testing::Driver& d, const std::string& a, std::string* why) {
    const float want = std::strtof(a.c_str(), nullptr);
    const float got = d.world().time.timeScale;
    if (got == want) return true;
    *why = "the time scale is " + std::to_string(got) + ", not " + a;
    return false;
  });
  auto gameTimeMark = std::make_shared<double>(0);
  runner.Add("mark game-time", [gameTimeMark](engine::testing::Driver& d, const std::string&, std::string*) {
    *gameTimeMark = d.world().time.time;
    return true;
  });
  runner.Add("expect game-time", [gameTimeMark](engine::testing::Driver& d, const std::string& a, std::string* why) {
    const bool moved = d.world().time.time > *gameTimeMark;
    if (a != "still" && a != "moving") return *why = "expect game-time takes still or moving", false;
    if (moved == (a == "moving")) return true;
    *why = moved ? "game time moved since the mark" : "game time stood still since the mark";
    return false;
  });

  runner.Add("expect screen", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    const std::string shown = TopScreen();
    if (shown == a) return true;
    *why = "the screen shown is \"" + shown + "\", not \"" + a + "\"";
    return false;
  });

  // expect animation NAME: the player's doll plays that animation on its main track now.
  runner.Add("expect animation", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (!ui || !ui->player) return *why = "no player doll", false;
    const std::string now = ui->player->CurrentAnimation();
    if (now == a) return true;
    *why = "the doll plays \"" + now + "\", not \"" + a + "\"";
    return false;
  });

  // rewarded earned|failed|closed|none: stands in for the rewarded advertisement itself — every
  // later one is watched to its reward, fails, is closed before its reward (no answer at all), or
  // there is none to show. (`ads fill|nofill|fail|off` drives the house-ad network instead.)
  // The services are made with the main scene, after the commands are registered.
  runner.Add("rewarded", [this](engine::testing::Driver&, const std::string& a, std::string* why) {
    CoreUI::GameServices* svc = services.get();
    if (!svc) return *why = "no game services yet", false;
    using Rewarded = CoreUI::GameServices::Rewarded;
    if (a == "earned") svc->showRewarded = [](Rewarded done) { if (done) done(true); };
    else if (a == "failed") svc->showRewarded = [](Rewarded done) { if (done) done(false); };
    else if (a == "closed") svc->showRewarded = [](Rewarded) {};
    else if (a == "none") svc->showRewarded = nullptr;
    else return *why = "rewarded takes earned, failed, closed or none", false;
    return true;
  });

  // key backspace|enter [COUNT]: keys for the focused text field. key escape|f11|alt+enter
  // [COUNT]: the desktop keys, through the SDL event queue as a keyboard's come (back, and
  // fullscreen on or off).
  runner.Add("key", [](engine::testing::Driver& d, const std::string& a, std::string* why) {
    std::istringstream in(a);
    std::string name;
    int count = 1;
    in >> name;
    if (!(in >> count)) count = 1;
    const int desktop = name == "escape" ? SDLK_ESCAPE : name == "f11" ? SDLK_F11 : name == "alt+enter" ? SDLK_RETURN : 0;
    if (desktop && count >= 1) {
      for (int i = 0; i < count; ++i) d.PressKey(desktop, name == "alt+enter" ? KMOD_LALT : 0);
      return true;
    }
    const int code = name == "backspace" ? SDLK_BACKSPACE : name == "enter" ? SDLK_RETURN : 0;
    if (!code || count < 1) return *why = "key takes backspace, enter, escape, f11 or alt+enter and a count", false;
    engine::EventSystem* es = d.app().events();
    if (!es) return *why = "no event system", false;
    for (int i = 0; i < count; ++i) es->Key(code);
    d.Frame();
    return true;
  });

  // drag NODE DX DY: a slow finger drag from the node's centre by DX, DY layout units (held
  // still before release, so a scroll view stops where the finger stops).
  runner.Add("drag", [](engine::testing::Driver& d, const std::string& a, std::string* why) {
    const size_t y = a.find_last_of(' ');
    const size_t x = y == std::string::npos ? y : a.find_last_of(' ', y - 1);
    if (x == std::string::npos) return *why = "drag needs NODE DX DY", false;
    char* end = nullptr;
    const std::string xs = a.substr(x + 1, y - x - 1), ys = a.substr(y + 1);
    const float dx = std::strtof(xs.c_str(), &end);
    if (*end) return *why = "drag needs NODE DX DY", false;
    const float dy = std::strtof(ys.c_str(), &end);
    if (*end) return *why = "drag needs NODE DX DY", false;
    engine::Node* n = d.Find(a.substr(0, x), why);
    if (!n) return false;
    engine::EventSystem* es = d.app().events();
    if (!es) return *why = "no event system", false;
    const engine::Vec2 from = d.CenterOf(*n);
    constexpr int kSteps = 20;
    es->PointerDown(from, 0);
    d.Frame();
    for (int i = 1; i <= kSteps; ++i) {
      es->PointerMove({from.x + dx * i / kSteps, from.y + dy * i / kSteps}, 0);
      d.Frame();
    }
    for (int i = 0; i < 10; ++i) {
      es->PointerMove({from.x + dx, from.y + dy}, 0);
      d.Frame();
    }
    es->PointerUp({from.x + dx, from.y + dy}, 0);
    d.Frame();
    return true;
  });

  // wheel NODE DX DY: a mouse wheel turned DX notches right and DY up (negative: down) with
  // the pointer over the node, through the SDL event queue, and one frame (a list then glides
  // on for a few seconds: wait before checking where it stopped).
  runner.Add("wheel", [](engine::testing::Driver& d, const std::string& a, std::string* why) {
    const size_t y = a.find_last_of(' ');
    const size_t x = y == std::string::npos || y == 0 ? std::string::npos : a.find_last_of(' ', y - 1);
    if (x == std::string::npos) return *why = "wheel needs NODE DX DY", false;
    char* end = nullptr;
    const std::string xs = a.substr(x + 1, y - x - 1), ys = a.substr(y + 1);
    const float dx = std::strtof(xs.c_str(), &end);
    if (*end || xs.empty()) return *why = "wheel needs NODE DX DY", false;
    const float dy = std::strtof(ys.c_str(), &end);
    if (*end || ys.empty()) return *why = "wheel needs NODE DX DY", false;
    return d.Wheel(a.substr(0, x), {dx, dy}, why);
  });

  // expect look-bonus N: the bonus points the dress-up screen's submit computed.
  runner.Add("expect look-bonus", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (!ui || !ui->gameScr) return *why = "no dress-up screen", false;
    const std::string got = std::to_string(ui->gameScr->bonusPlayerPoint);
    if (got == a) return true;
    *why = "the bonus is " + got;
    return false;
  });

  // open-confirm ID: the confirm popup for deleting saved look ID, as the archives screen opens it.
  runner.Add("open-confirm", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    char* end = nullptr;
    const long id = std::strtol(a.c_str(), &end, 10);
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (a.empty() || *end) return *why = "open-confirm takes a look id", false;
    if (!ui) return *why = "no coordinator", false;
    ui->SpawnConfirmPopup(static_cast<int>(id));
    return true;
  });

  // start-look THEME: from the shown screen through the transition into a battle look on
  // theme THEME (1 to 10), as the battle intro leaves it.
  runner.Add("start-look", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    char* end = nullptr;
    const long theme = std::strtol(a.c_str(), &end, 10);
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (a.empty() || *end || theme < 1 || theme > 10) return *why = "start-look takes a theme id 1 to 10", false;
    if (!ui) return *why = "no coordinator", false;
    ui->themeId = static_cast<int>(theme);
    ui->selectedThemeId = static_cast<int>(theme);
    ui->ShowTransition(
        [] {
          CoreUI::UIManager* u = CoreUI::UIManager::Instance();
          if (!u) return;
          if (auto* am = CoreUI::AssetsManager::Instance()) am->ReleaseAllScreen();
          u->SetDefaultDropGift();
          u->SpawnGameScreen(-1);
        },
        [] {
          CoreUI::UIManager* u = CoreUI::UIManager::Instance();
          if (u && u->player) u->player->ResetItem();
        },
        0.75f);
    return true;
  });
}

}  // namespace game

// The game's own play-script commands: network switching, the screen the coordinator shows, and
// for the dress-up scripts what a rewarded advertisement answers, keys, drags, a look's bonus,
// the confirm popup and a battle look started straight on a theme.
#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/platform/Clipboard.h"
#include "engine/platform/PhotoAlbum.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/Driver.h"
#include "engine/testing/PreferenceCommands.h"
#include "engine/testing/ScriptRunner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/app/Boot.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"
#include "game/ui/screen/furniture/FurnitureScreen.h"
#include "game/ui/screen/inside_room/InsideRoom.h"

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

void AddLooksScriptCommands(engine::testing::ScriptRunner& runner);

void Session::AddScriptCommands(engine::testing::ScriptRunner& runner) {
  if (prefs) engine::testing::AddPreferenceCommands(runner, *prefs);

  // ack KEY...: prints each key's stored number as "ack KEY=N ...". A value a persistent store
  // holds in memory has reached the disk, so the kill test counts a printed value as
  // acknowledged; a run on a memory-only store (nothing can be saved) prints "unsaved ..." instead.
  runner.Add("ack", [store = prefs.get()](engine::testing::Driver&, const std::string& a, std::string* why) {
    if (!store) {
      *why = "no preference store";
      return false;
    }
    std::istringstream keys(a);
    std::string line = store->IsPersistent() ? "ack" : "unsaved", key;
    while (keys >> key) line += " " + key + "=" + std::to_string(store->GetInt(key, 0));
    std::cout << line << std::endl;
    return true;
  });
  // memory LABEL: prints the heap in use and the resident size, for the soak's growth figures.
  runner.Add("memory", [](engine::testing::Driver&, const std::string& a, std::string*) {
    long pages = 0, residentPages = 0;
    std::ifstream("/proc/self/statm") >> pages >> residentPages;
    const struct mallinfo2 heap = mallinfo2();
    std::cout << "memory " << a << ": heap " << (heap.uordblks + heap.hblkhd) / 1024 << " KiB, rss "
              << residentPages * (sysconf(_SC_PAGESIZE) / 1024) << " KiB" << std::endl;
    return true;
  });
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

  // expect theme N: the battle theme the last draw decided (the coordinator's themeId).
  runner.Add("expect theme", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (!ui) return *why = "no coordinator", false;
    if (std::to_string(ui->themeId) == a) return true;
    *why = "the theme is " + std::to_string(ui->themeId) + ", not " + a;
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

  // expect piece N V: the room on screen shows piece N in variant V (0: not shown).
  runner.Add("expect piece", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    std::istringstream in(a);
    int piece = 0, variant = -1;
    if (!(in >> piece >> variant)) return *why = "expect piece needs N V", false;
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (!ui || !ui->insideRoom) return *why = "no room is shown", false;
    const int shown = ui->insideRoom->ShownVariant(piece);
    if (shown == variant) return true;
    *why = "piece " + std::to_string(piece) + " shows variant " + std::to_string(shown);
    return false;
  });

  // expect room-list "1,999,2,3": the room list's entries in order (999: the advertisement card).
  runner.Add("expect room-list", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    std::string before, want;
    if (!engine::testing::SplitQuoted(a, &before, &want)) return *why = "expect room-list needs \"IDS\"", false;
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (!ui || !ui->furnitureScr || !ui->furnitureScr->scroll) return *why = "no room list", false;
    std::string got;
    for (const auto& e : ui->furnitureScr->scroll->_data) got += (got.empty() ? "" : ",") + std::to_string(e.id);
    if (got == want) return true;
    *why = "the room list reads " + got;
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

  // key backspace|enter [COUNT]: keys for the focused text field. key escape|f11|alt+enter|
  // ctrl+LETTER|ctrl+shift+LETTER [COUNT]: the desktop keys, through the SDL event queue as a
  // keyboard's come (back, fullscreen on or off, shortcuts).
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
    // ctrl+LETTER and ctrl+shift+LETTER: the shortcuts.
    for (const char* lead : {"ctrl+shift+", "ctrl+"}) {
      const std::string l = lead;
      if (name.size() == l.size() + 1 && name.compare(0, l.size(), l) == 0 && std::islower(static_cast<unsigned char>(name.back()))) {
        const int mods = KMOD_LCTRL | (l.size() > 5 ? KMOD_LSHIFT : 0);
        for (int i = 0; i < std::max(count, 1); ++i) d.PressKey(name.back(), mods);
        return true;
      }
    }
    const int code = name == "backspace" ? SDLK_BACKSPACE : name == "enter" ? SDLK_RETURN : 0;
    if (!code || count < 1) return *why = "key takes backspace, enter, escape, f11, alt+enter, ctrl+LETTER or ctrl+shift+LETTER and a count", false;
    engine::EventSystem* es = d.app().events();
    if (!es) return *why = "no event system", false;
    for (int i = 0; i < count; ++i) es->Key(code);
    d.Frame();
    return true;
  });

  // mark outfit NAME: remembers the player's doll's outfit string under NAME; expect outfit
  // NAME holds while the doll wears exactly that string again, expect outfit not NAME while it
  // does not.
  auto marks = std::make_shared<std::map<std::string, std::string>>();
  runner.Add("mark outfit", [marks](engine::testing::Driver&, const std::string& a, std::string* why) {
    auto* ui = CoreUI::UIManager::Instance();
    if (!ui || !ui->player) return *why = "no doll", false;
    (*marks)[a] = ui->player->GetDataAllItem();
    return true;
  });
  runner.Add("expect outfit", [marks](engine::testing::Driver&, const std::string& a, std::string* why) {
    auto* ui = CoreUI::UIManager::Instance();
    if (!ui || !ui->player) return *why = "no doll", false;
    const bool negate = a.rfind("not ", 0) == 0;
    const std::string name = negate ? a.substr(4) : a;
    const auto it = marks->find(name);
    if (it == marks->end()) return *why = "no outfit marked " + name, false;
    const std::string now = ui->player->GetDataAllItem();
    if ((now == it->second) != negate) return true;
    return *why = (negate ? "the doll still wears " : "the doll wears ") + now + (negate ? "" : ", not " + it->second),
           false;
  });

  // expect wearing SKIN: the player's doll wears that entry ("02_Hair/Pixie"); expect wearing
  // not SKIN: it does not.
  runner.Add("expect wearing", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    auto* ui = CoreUI::UIManager::Instance();
    if (!ui || !ui->player) return *why = "no doll", false;
    const bool negate = a.rfind("not ", 0) == 0;
    const std::string entry = negate ? a.substr(4) : a;
    const auto& o = ui->player->combinedSkins;
    if ((std::find(o.begin(), o.end(), entry) != o.end()) != negate) return true;
    return *why = "the doll wears " + ui->player->GetDataAllItem(), false;
  });

  // paste TEXT: puts TEXT on the clipboard, as if copied in another program (the dress-up
  // screen's paste button then reads it).
  runner.Add("paste", [](engine::testing::Driver& d, const std::string& a, std::string* why) {
    auto* clipboard = d.app().world().Get<engine::Clipboard>();
    if (!clipboard) return *why = "no clipboard", false;
    clipboard->SetText(a);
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
  AddLooksScriptCommands(runner);
}

// Saved looks' files. PATH is relative to the profile, or "album/NAME" for the photo album.
// expect file PATH jpeg|any; expect no-file PATH; damage-file PATH (its bytes replaced by a
// cut-off copy); fail-writes open|write|sync|rename|none (the next atomic writes fail there).
void AddLooksScriptCommands(engine::testing::ScriptRunner& runner) {
  auto resolve = [](const std::string& rel) -> std::string {
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (!ui || rel.empty() || rel.find("..") != std::string::npos) return {};
    if (rel.rfind("album/", 0) == 0) {
      const std::string pics = ui->picturesDir.empty() ? engine::PhotoAlbum::PicturesDir() : ui->picturesDir;
      return engine::files::JoinPath(engine::files::JoinPath(pics, CoreUI::UIManager::ALBUM_NAME), rel.substr(6));
    }
    return engine::files::JoinPath(ui->persistentDataPath, rel);
  };
  runner.Add("expect file", [resolve](engine::testing::Driver&, const std::string& a, std::string* why) {
    const size_t sp = a.rfind(' ');
    const std::string kind = sp == std::string::npos ? "any" : a.substr(sp + 1);
    const std::string path = resolve(sp == std::string::npos ? a : a.substr(0, sp));
    if (path.empty()) return *why = "expect file takes PATH jpeg|any", false;
    auto bytes = engine::files::ReadFile(path, true);
    if (!bytes) return *why = path + " is not there", false;
    if (kind == "any") return true;
    const auto info = engine::codec::Inspect(*bytes);
    if (info.Ok() && info.format == engine::codec::PictureFormat::Jpeg) return true;
    return *why = path + " is not a whole JPEG (" + (info.Ok() ? "another format" : info.problem) + ")", false;
  });
  runner.Add("expect no-file", [resolve](engine::testing::Driver&, const std::string& a, std::string* why) {
    const std::string path = resolve(a);
    if (path.empty()) return *why = "expect no-file takes PATH", false;
    if (!engine::files::Exists(path)) return true;
    return *why = path + " is there", false;
  });
  runner.Add("damage-file", [resolve](engine::testing::Driver&, const std::string& a, std::string* why) {
    const std::string path = resolve(a);
    auto bytes = path.empty() ? std::nullopt : engine::files::ReadFile(path, true);
    if (!bytes) return *why = "damage-file needs an existing PATH", false;
    return engine::files::WriteFileAtomic(path, bytes->substr(0, bytes->size() / 3)) ||
           (*why = "could not damage " + path, false);
  });
  // expect worn-look ID: the player's doll wears saved look ID's outfit. expect starter-look: it
  // wears one of the starter outfits.
  runner.Add("expect worn-look", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    auto* db = DataCore::DataBaseManager::Instance();
    if (!ui || !db) return *why = "no coordinator", false;
    const std::string want = db->GetArchivesFullItem(std::atoi(a.c_str()));
    if (!want.empty() && ui->GetDataAllItem() == want) return true;
    return *why = "the doll wears \"" + ui->GetDataAllItem() + "\", not look " + a, false;
  });
  runner.Add("expect starter-look", [](engine::testing::Driver&, const std::string&, std::string* why) {
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (!ui) return *why = "no coordinator", false;
    for (const std::string& line : ui->DefaultItemLines())
      if (line == ui->GetDataAllItem()) return true;
    return *why = "the doll wears \"" + ui->GetDataAllItem() + "\", no starter outfit", false;
  });
  // expect placeholder NODE: NODE's picture is the saved looks' placeholder (yes|no).
  runner.Add("expect placeholder", [](engine::testing::Driver& d, const std::string& a, std::string* why) {
    const size_t sp = a.rfind(' ');
    if (sp == std::string::npos) return *why = "expect placeholder takes NODE yes|no", false;
    engine::Node* n = d.Find(a.substr(0, sp), why);
    if (!n) return false;
    auto* img = n->GetComponent<engine::Image>();
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    if (!img || !img->sprite || !ui) return *why = "'" + n->Path() + "' shows no picture", false;
    const bool shown = ui->defaultArchiveTex && img->sprite->texture == ui->defaultArchiveTex;
    if (shown == (a.substr(sp + 1) == "yes")) return true;
    return *why = "'" + n->Path() + (shown ? "' shows the placeholder" : "' shows its own picture"), false;
  });
  // expect picture NODE PATH: NODE's image shows the packaged picture PATH (data-folder relative).
  runner.Add("expect picture", [](engine::testing::Driver& d, const std::string& a, std::string* why) {
    const size_t sp = a.rfind(' ');
    if (sp == std::string::npos) return *why = "expect picture takes NODE PATH", false;
    engine::Node* n = d.Find(a.substr(0, sp), why);
    if (!n) return false;
    auto* img = n->GetComponent<engine::Image>();
    const std::string want = a.substr(sp + 1);
    const std::string got = img && img->sprite && img->sprite->texture ? img->sprite->texture->Name() : "";
    if (got.size() >= want.size() && got.compare(got.size() - want.size(), want.size(), want) == 0) return true;
    return *why = "'" + n->Path() + "' shows \"" + got + "\"", false;
  });
  runner.Add("fail-writes", [](engine::testing::Driver&, const std::string& a, std::string* why) {
    using engine::files::AtomicStep;
    const std::pair<const char*, AtomicStep> steps[] = {{"none", AtomicStep::None}, {"open", AtomicStep::Open},
                                                        {"write", AtomicStep::Write}, {"sync", AtomicStep::Sync},
                                                        {"rename", AtomicStep::Rename}};
    for (const auto& [name, step] : steps)
      if (a == name) return engine::files::FailAtomicStepForTesting(step), true;
    return *why = "fail-writes takes none, open, write, sync or rename", false;
  });
}

}  // namespace game

/*
 * Turns a picture file into a look the doll can wear. A dropped file or the startup path goes to
 * Open, which has ReadCode pull the code out of the JPEG and then routes it: straight into a live
 * dress-up screen, or through the world's LookInbox and the home screen's own button handler when
 * home is showing. When neither can take it, a notification says so. Install ties this to an app
 * event hook and, when a startup path is given, to a frame step.
 */
#include "game/ui/screen/game/tools/LookDrop.h"

#include <SDL.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/storage/JpegText.h"
#include "game/ui/general/TransitionUI.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/tools/DressUpTools.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace CoreUI::LookDrop {

namespace {
// True while a direct child of the popup root is switched on. Open then does not press the home
// button, so no screen change starts beneath a popup.
bool PopupUp() {
  AssetsManager* am = AssetsManager::Instance();
  if (!am || !am->popupTrans) return false;
  for (const auto& c : am->popupTrans->children())
    if (c->activeSelf()) return true;
  return false;
}
}  // namespace

std::optional<std::string> ReadCode(const std::string& path, std::string* why) {
  auto fail = [why](const std::string& reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  struct stat st {};
  // Regular files only: a FIFO or a device would block or never end.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return fail("not a readable file");
  // The limit is 32 * 1,048,576 = 33,554,432 bytes, and a file of exactly that size still passes.
  if (static_cast<size_t>(st.st_size) > kMaxFileBytes) return fail("too large to be a photo of the game");
  std::ifstream f(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  if (!f && !f.eof()) return fail("unreadable");
  auto code = engine::codec::ReadJpegText(bytes.str(), kJpegKey);
  if (!code) return fail("no look in it");
  return code;
}

void Open(engine::World& world, const std::string& path) {
  UIManager* ui = UIManager::Instance();
  auto tell = [ui](const char* text) {
    if (ui) ui->ShowNotification(text, 2.0f);
  };
  std::string why;
  const auto code = ReadCode(path, &why);
  if (!code) {
    engine::log::Info("look file {}: {}", path, why);
    return tell("That picture holds no look");
  }
  if (DressUpTools* tools = DressUpTools::Live();
      tools && tools->screen && tools->screen->node().activeInHierarchy()) {
    tools->PasteCode(*code);
    return;
  }
  HomeScreen* home = ui && !ui->isFirstLoading ? ui->homeScr.Get() : nullptr;
  auto* inbox = world.Get<LookInbox>();
  if (home && inbox && home->node().activeInHierarchy() && !PopupUp()) {
    // Stored before the click, so the code is already waiting when the dress-up screen is spawned.
    inbox->code = *code;
    home->OnClickAvatarBtn();
    return;
  }
  tell("Drop a look on the home or dress-up screen");
}

void Install(engine::App& app, const std::string& startupFile) {
  engine::World* world = &app.world();
  app.AddEventHook([world](const void* ev) {
    const auto* e = static_cast<const SDL_Event*>(ev);
    if (e->type == SDL_DROPFILE && e->drop.file) Open(*world, e->drop.file);
  });
  if (startupFile.empty()) return;
  // Once the first loading has handed over to the home screen and no transition runs.
  auto pending = std::make_shared<bool>(true);
  // The flag sits behind a shared pointer because the lambda's own captures are const. It is
  // cleared before Open, so the file is tried once, whatever the outcome.
  world->AddFrameStep(engine::World::Phase::AfterLateUpdate, "startup look", [world, startupFile, pending] {
    if (!*pending) return;
    UIManager* ui = UIManager::Instance();
    if (!ui || ui->isFirstLoading || !ui->homeScr || !ui->homeScr->node().activeInHierarchy()) return;
    if (ui->transitionUI && ui->transitionUI->IsLoading()) return;
    *pending = false;
    Open(*world, startupFile);
  });
}

}  // namespace CoreUI::LookDrop

// Backgrounds, avatars and packaged picture loads of the coordinator.
//
// Every picture comes through the engine's asynchronous loader, so nothing here blocks a frame;
// a picture already in one of the coordinator's caches switches at once, without file access.
// A load that fails (missing or corrupt file) is logged by the loader and calls nothing back, so
// the background stays as it was and the completion step never runs. Loads are not cancelled:
// the last one to arrive is what gameBG shows.
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/ui/manager/UIManager.h"
#include "sdk/providers/JsonRead.h"

namespace CoreUI {

namespace {

using Picture = UIManager::Picture;
using Json = nlohmann::json;

constexpr int kAvatarCount = 8;
constexpr int kThemeCount = 10;
// Shorter values cannot hold one entry; the service sends "{}" or "{"data":[]}" when unset.
constexpr size_t kShortestConfig = 14;

std::string ScreenBgPath(const std::string& name) { return "Background/" + name + ".jpg"; }
std::string ThemeBgPath(int id) { return "Background/" + std::to_string(id) + ".jpg"; }
std::string SecondThemeBgPath(int id) { return "Background/" + std::to_string(id) + "_1.jpg"; }
std::string ReplaceBgPath(int id) { return "ReplaceBg/" + std::to_string(id) + ".jpg"; }
std::string AvatarPath(int id) { return "Avatars/" + std::to_string(id) + ".png"; }

Picture MakePicture(const engine::TexturePtr& texture) {
  Picture p = engine::Sprite::Whole(texture, texture ? texture->Name() : std::string());
  p->pivot = {0.5f, 0.5f};
  p->pixelsPerUnit = 100;
  return p;
}

// The packaged picture load: on success the picture goes to `target`, then `done` runs; on
// failure neither runs. Dropped silently if the coordinator is gone by then.
void LoadPackaged(UIManager& ui, const std::string& path, std::function<void(Picture)> target,
                  std::function<void()> done) {
  auto* assets = ui.world().Get<engine::Assets>();
  if (!assets) {
    engine::log::Warn("UIManager: no asset loader; '{}' not loaded", path);
    return;
  }
  // Kept at most at what the output shows: the caches hold every background for the whole run.
  engine::LoadRequest request(path);
  if (auto* r = ui.world().Get<engine::Renderer>()) {
    request.maxWidth = r->PixelWidth();
    request.maxHeight = r->PixelHeight();
  }
  request.OwnedBy(ui.LifeToken());
  assets->LoadTexture(std::move(request),
                      [target = std::move(target), done = std::move(done)](const engine::TexturePtr& texture) {
                        if (!texture) return;
                        if (target) target(MakePicture(texture));
                        if (done) done();
                      });
}

bool IsReplaced(const AllBackgroundConfigData& config, int id) {
  for (const auto& entry : config.data)
    if (entry.id == id && entry.isReplace) return true;
  return false;
}

bool Contains(const std::vector<int>& ids, int id) {
  for (int v : ids)
    if (v == id) return true;
  return false;
}

// ---- the background configuration document ----
// Fields are read by name with checked types; a missing field, or one of the wrong type or out
// of range, keeps its default, and one line names the document and the first such field.

using OmbrelSDK::jsonread::Reader;

ReplaceBackgroundData ReadReplaceData(const Json& object, Reader& read) {
  ReplaceBackgroundData r;
  if (!object.is_object()) return r;
  r.name = read.String(object, "name");
  r.description = read.String(object, "description");
  r.itemNames = read.Strings(object, "itemNames");
  return r;
}

BackgroundConfigData ReadEntry(const Json& object, Reader& read) {
  BackgroundConfigData e;
  if (!object.is_object()) {
    read.Note(std::string("an entry is a ") + object.type_name() + ", not an object");
    return e;
  }
  e.version = read.String(object, "version", e.version);
  e.id = static_cast<int>(read.Int(object, "id", e.id, 0, 1000));
  e.rate = static_cast<float>(read.Number(object, "rate", e.rate, 0.0, 1e6));
  e.isReplace = read.Bool(object, "isReplace", e.isReplace);
  if (auto it = object.find("replaceData"); it != object.end()) e.replaceData = ReadReplaceData(*it, read);
  return e;
}

// Nothing (logged) when the document is not an object (for example "null" or an array).
std::optional<AllBackgroundConfigData> ParseConfig(const std::string& json) {
  std::string why;
  const auto doc = OmbrelSDK::jsonread::Parse(json, &why);
  if (!doc) throw std::runtime_error(why);
  if (!doc->is_object()) {
    engine::log::Warn("UIManager: background config is JSON {}, not an object; no theme is replaced", doc->type_name());
    return std::nullopt;
  }
  Reader read("UIManager: background config");
  AllBackgroundConfigData all;
  if (auto it = doc->find("data"); it != doc->end() && it->is_array()) {
    for (const auto& entry : *it) all.data.push_back(ReadEntry(entry, read));
  }
  return all;
}

engine::Task PreloadThemeBackgroundsWhenConfigured(UIManager* ui) {
  co_await engine::WaitUntil([ui] { return ui->isLoadBgConfigCompleted; });
  auto cacheUnder = [ui](std::string key) {
    return [ui, key = std::move(key)](Picture p) { ui->dicBackground[key] = std::move(p); };
  };
  for (int id = 1; id <= kThemeCount; ++id) {
    const bool replaced = IsReplaced(ui->bgConfigData, id);
    LoadPackaged(*ui, replaced ? ReplaceBgPath(id) : ThemeBgPath(id), cacheUnder(std::to_string(id)), {});
  }
  for (int id : ui->lstSwitchBg) {
    const bool replaced = IsReplaced(ui->bgConfigData, id);
    LoadPackaged(*ui, replaced ? ReplaceBgPath(id) : SecondThemeBgPath(id), cacheUnder(std::to_string(id) + "_1"),
                 {});
  }
}

}  // namespace

// ---- showing ------------------------------------------------------------------------------

void UIManager::SetBG(Picture sp2) {
  if (!gameBG) return;
  gameBG->sprite = std::move(sp2);
  gameBG->node().SetActive(true);
}

UIManager::Picture UIManager::GetBG() const { return gameBG ? gameBG->sprite : nullptr; }

// The cached picture under `key`, else the file into gameBG, cached under `key` when it arrives.
static void ShowCachedOrLoad(UIManager& ui, const std::string& key, const std::string& path) {
  if (auto it = ui.dicBackground.find(key); it != ui.dicBackground.end()) {
    ui.SetBG(it->second);
    return;
  }
  engine::Ref<engine::Image> bg = ui.gameBG;
  UIManager* self = &ui;
  ui.LoadImagePackaged(bg.Get(), path, [self, bg, key] {
    try {
      if (!bg) return;
      self->dicBackground[key] = bg->sprite;
      bg->node().SetActive(true);
    } catch (const std::exception& e) {
      engine::log::Debug("UIManager: caching background '{}' failed: {}", key, e.what());
    }
  });
}

void UIManager::SetHomeBG() { ShowCachedOrLoad(*this, HOME_BG, ScreenBgPath(HOME_BG)); }
void UIManager::SetInGameBG() { ShowCachedOrLoad(*this, INGAME_BG, ScreenBgPath(INGAME_BG)); }
void UIManager::SetWinBG() { ShowCachedOrLoad(*this, WIN_BG, ScreenBgPath(WIN_BG)); }
void UIManager::SetLoseBG() { ShowCachedOrLoad(*this, LOSE_BG, ScreenBgPath(LOSE_BG)); }
void UIManager::SetLeaderboardBG() { ShowCachedOrLoad(*this, PROGRESS_BG, ScreenBgPath(PROGRESS_BG)); }
void UIManager::SetGalleryBG() { ShowCachedOrLoad(*this, GALLERY_BG, ScreenBgPath(GALLERY_BG)); }
void UIManager::SetRandomThemeBG() { ShowCachedOrLoad(*this, RANROMTHEME_BG, ScreenBgPath(RANROMTHEME_BG)); }
void UIManager::SetFurnitureBg() { SetWinBG(); }

void UIManager::SetFirstBG(int id) {
  if (id <= 0) return SetInGameBG();
  ShowCachedOrLoad(*this, std::to_string(id), ThemeBgPath(id));
}

void UIManager::SetSecondBG(int id) {
  if (id <= 0) return SetInGameBG();
  if (Contains(lstSwitchBg, id)) return ShowCachedOrLoad(*this, std::to_string(id) + "_1", SecondThemeBgPath(id));
  ShowCachedOrLoad(*this, std::to_string(id), ThemeBgPath(id));
}

// ---- general loaders ----------------------------------------------------------------------

void UIManager::LoadImagePackaged(engine::Image* img, const std::string& path, Action act) {
  engine::Ref<engine::Image> target = img;
  LoadPackaged(
      *this, path, [target](Picture p) { if (target) target->sprite = std::move(p); },
      [target, act = std::move(act)] {
        if (target) RunGuarded(act, "picture load callback");
      });
}

std::string UIManager::GetFileLocationPackaged(const std::string& path) const {
  const auto* data = world().Get<engine::DataFolder>();
  return engine::DataFolder::Join(data ? data->Root() : std::string(), path);
}

void UIManager::LoadCharacterAvatar(engine::Image* img, int id, Action act) {
  if (!img) return;
  if (auto it = dicAvatars.find(id); it != dicAvatars.end()) {
    img->sprite = it->second;
    img->node().SetActive(true);
    RunGuarded(act, "avatar callback");
    return;
  }
  engine::Ref<engine::Image> target = img;
  LoadImagePackaged(img, AvatarPath(id), [this, target, id, act = std::move(act)] {
    try {
      if (target) dicAvatars[id] = target->sprite;
      if (act) act();
    } catch (const std::exception& e) {
      engine::log::Debug("UIManager: avatar {} callback failed: {}", id, e.what());
    } catch (...) {
      engine::log::Debug("UIManager: avatar {} callback failed", id);
    }
  });
}

// ---- start-up preloading ------------------------------------------------------------------

std::optional<AllBackgroundConfigData> ParseBackgroundConfig(const std::string& json) { return ParseConfig(json); }

void UIManager::PreloadAvatar() {
  for (int id = 1; id <= kAvatarCount; ++id)
    LoadPackaged(*this, AvatarPath(id), [this, id](Picture p) { dicAvatars[id] = std::move(p); }, {});
}

void UIManager::PreloadUIBackgrounds() {
  for (const std::string* name : {&HOME_BG, &PROGRESS_BG, &WIN_BG, &LOSE_BG, &GALLERY_BG, &RANROMTHEME_BG, &INGAME_BG}) {
    LoadPackaged(*this, ScreenBgPath(*name), [this, key = *name](Picture p) { dicBackground[key] = std::move(p); }, {});
  }
}

void UIManager::WaitBackgroundRemoteConfig() { StartCoroutine(PreloadThemeBackgroundsWhenConfigured(this)); }

void UIManager::BackgroundRemoteConfigHandle(const std::string& json) {
  if (json.size() > kShortestConfig) {
    try {
      if (auto parsed = ParseConfig(json)) {
        for (auto& entry : parsed->data)
          if (entry.version == applicationVersion) bgConfigData.data.push_back(std::move(entry));
      }
    } catch (const std::exception& e) {
      engine::log::Error("UIManager: background config unreadable ({}); no theme is replaced", e.what());
      bgConfigData = AllBackgroundConfigData{};
    }
  }
  isLoadBgConfigCompleted = true;
}

}  // namespace CoreUI

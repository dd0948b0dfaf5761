// Backgrounds, avatars and packaged picture loads of the coordinator.
//
// Every picture comes through the engine's asynchronous loader, so nothing here blocks a frame;
// a picture already in one of the coordinator's caches switches at once, without file access.
// A load that fails (missing or corrupt file) is logged by the loader and calls nothing back, so
// the background stays as it was and the completion step never runs. Loads are not cancelled:
// the last one to arrive is what gameBG shows.
//
// Backgrounds are decoded when asked for, not all at start: a change of screen behind the
// transition has a second of cover for it, and the screens that change background without one
// (the battle's intro, the verdict) ask for theirs ahead (PrepareBackground).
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
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/UIManager.h"
#include "sdk/providers/JsonRead.h"

namespace CoreUI {

namespace {

using Picture = UIManager::Picture;
using Json = nlohmann::json;

constexpr int kAvatarCount = 8;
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
// failure neither runs. Dropped silently if the coordinator is gone by then. `shared` keeps the
// texture in the engine's cache too; backgrounds are not, so evicting one here frees it.
void LoadPackaged(UIManager& ui, const std::string& path, std::function<void(Picture)> target,
                  std::function<void()> done, bool shared = true) {
  auto* assets = ui.world().Get<engine::Assets>();
  if (!assets) {
    engine::log::Warn("UIManager: no asset loader; '{}' not loaded", path);
    return;
  }
  // Kept at most at what the output shows.
  engine::LoadRequest request(path);
  if (auto* r = ui.world().Get<engine::Renderer>()) {
    request.maxWidth = r->PixelWidth();
    request.maxHeight = r->PixelHeight();
  }
  request.useCache = shared;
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

// Once the configuration is in, a theme it replaces shows its replacement from then on: a
// packaged picture decoded before under that key is dropped (what is on screen stays).
engine::Task ApplyThemeReplacementsWhenConfigured(UIManager* ui) {
  co_await engine::WaitUntil([ui] { return ui->isLoadBgConfigCompleted; });
  for (auto it = ui->dicBackground.begin(); it != ui->dicBackground.end();) {
    const Picture& p = it->second;
    const bool stale = p && p->texture && p->texture->Name() != ui->BackgroundFile(it->first);
    it = stale ? ui->dicBackground.erase(it) : std::next(it);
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

// ---- the decoded backgrounds --------------------------------------------------------------

std::string UIManager::BackgroundFile(const std::string& key) const {
  // A theme's key is its id, "_1" after it for its second picture; anything else is a screen's.
  size_t digits = 0;
  while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') ++digits;
  const bool second = key.size() == digits + 2 && key.compare(digits, 2, "_1") == 0;
  if (digits == 0 || (digits != key.size() && !second)) return ScreenBgPath(key);
  const int id = std::stoi(key.substr(0, digits));
  if (IsReplaced(bgConfigData, id)) return ReplaceBgPath(id);
  return second ? SecondThemeBgPath(id) : ThemeBgPath(id);
}

std::string UIManager::ThemeBackgroundKey(int id) const {
  if (id <= 0) return INGAME_BG;
  auto* db = DataCore::DataBaseManager::Instance();
  const bool second = Contains(lstSwitchBg, id) && db && db->GetSwitchBackground(id) != 0;
  return std::to_string(id) + (second ? "_1" : "");
}

void UIManager::TouchBackground(const std::string& key) {
  std::erase(bgRecent_, key);
  bgRecent_.push_back(key);
}

// The one just decoded or shown goes last; the least recently used beyond the limit go (the
// one on screen lives on in gameBG until it is replaced).
void UIManager::KeepBackground(const std::string& key, Picture p) {
  dicBackground[key] = std::move(p);
  TouchBackground(key);
  std::erase_if(bgRecent_, [this](const std::string& k) { return !dicBackground.count(k); });
  while (bgRecent_.size() > DECODED_BACKGROUNDS) {
    dicBackground.erase(bgRecent_.front());
    bgRecent_.erase(bgRecent_.begin());
  }
}

void UIManager::PrepareBackground(const std::string& key) {
  if (dicBackground.count(key)) return TouchBackground(key);
  engine::Ref<UIManager> self(this);
  // A second ask while this decode is in flight joins it (the loader shares one decode a file).
  LoadPackaged(
      *this, BackgroundFile(key), [self, key](Picture p) { if (self) self->KeepBackground(key, std::move(p)); }, {},
      false);
}

// The cached picture under `key`, else its file into gameBG, cached under `key` when it arrives.
void UIManager::ShowBackground(const std::string& key) {
  if (auto it = dicBackground.find(key); it != dicBackground.end()) {
    TouchBackground(key);
    SetBG(it->second);
    return;
  }
  engine::Ref<engine::Image> bg = gameBG;
  engine::Ref<UIManager> self(this);
  LoadPackaged(
      *this, BackgroundFile(key),
      [bg, self, key](Picture p) {
        if (bg) bg->sprite = p;
        if (self) self->KeepBackground(key, std::move(p));
      },
      [bg] {
        if (bg) bg->node().SetActive(true);
      },
      false);
}

void UIManager::SetHomeBG() { ShowBackground(HOME_BG); }
void UIManager::SetInGameBG() { ShowBackground(INGAME_BG); }
void UIManager::SetWinBG() { ShowBackground(WIN_BG); }
void UIManager::SetLoseBG() { ShowBackground(LOSE_BG); }
void UIManager::SetLeaderboardBG() { ShowBackground(PROGRESS_BG); }
void UIManager::SetGalleryBG() { ShowBackground(GALLERY_BG); }
void UIManager::SetRandomThemeBG() { ShowBackground(RANROMTHEME_BG); }
void UIManager::SetFurnitureBg() { SetWinBG(); }

void UIManager::SetFirstBG(int id) {
  if (id <= 0) return SetInGameBG();
  ShowBackground(std::to_string(id));
}

void UIManager::SetSecondBG(int id) {
  if (id <= 0) return SetInGameBG();
  ShowBackground(std::to_string(id) + (Contains(lstSwitchBg, id) ? "_1" : ""));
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

// Only the first screen's picture: the rest are decoded when a screen asks for them.
void UIManager::PreloadUIBackgrounds() { PrepareBackground(HOME_BG); }

void UIManager::WaitBackgroundRemoteConfig() { StartCoroutine(ApplyThemeReplacementsWhenConfigured(this)); }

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

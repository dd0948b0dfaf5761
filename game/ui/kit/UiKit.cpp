#include "game/ui/kit/UiKit.h"

#include <algorithm>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/DataFolder.h"
#include "engine/assets/DecodeAhead.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace CoreUI::kit {

namespace {

struct Store {
  const engine::Renderer* renderer = nullptr;  // the cache belongs to one renderer
  std::map<std::string, engine::SpritePtr> pictures;
  std::set<std::string> missing;
  nlohmann::json slices;
  bool slicesRead = false;
};

Store& TheStore(engine::Renderer* r) {
  static Store store;
  if (store.renderer != r) store = Store{r};
  return store;
}

std::string FontFor(engine::World& world, bool display) {
  auto* data = world.Get<engine::DataFolder>();
  const char* rel = display ? "Fonts/Comfortaa-Bold.ttf" : "Fonts/Quicksand-Bold.ttf";
  if (data && data->Exists(rel))
    if (auto p = data->Resolve(rel)) return *p;
  return {};
}

}  // namespace

engine::SpritePtr Picture(engine::World& world, const std::string& relPath) {
  auto* renderer = world.Get<engine::Renderer>();
  auto* data = world.Get<engine::DataFolder>();
  Store& s = TheStore(renderer);
  if (auto it = s.pictures.find(relPath); it != s.pictures.end()) return it->second;
  if (!renderer || !data) return nullptr;
  if (!s.slicesRead) {
    s.slicesRead = true;
    if (auto text = data->ReadText("UI/slices.json")) {
      s.slices = nlohmann::json::parse(*text, nullptr, false);
      if (!s.slices.is_object()) {
        engine::log::Warn("UI/slices.json is not an object; kit pictures stretch whole");
        s.slices = nlohmann::json::object();
      }
    }
  }
  if (s.missing.count(relPath)) return nullptr;  // tried and logged once
  auto path = data->Resolve(relPath);
  const bool exists = path && data->Exists(relPath);
  engine::TexturePtr tex;
  if (exists) {
    // A picture decoded on the main thread costs a frame 1-10 ms: it comes from the asset
    // workers instead, on a texture that fills in a few frames later (a spawned screen waits
    // for it before it shows). Those decoded ahead since the boot (the loading screen's) are
    // taken as they are; on the virtual clock the picture is decoded now.
    auto* ahead = world.Get<engine::DecodeAhead>();
    if (auto* assets = world.Get<engine::Assets>(); assets && !(ahead && ahead->Has(*path)))
      tex = assets->LoadLater(relPath, *renderer, kMissing);
    if (!tex) tex = renderer->LoadTexture(*path);
  }
  if (!tex) {
    // A file that is there but does not decode was logged, with the reason, by the renderer.
    if (s.missing.insert(relPath).second && !exists) engine::log::Warn("interface picture {} is missing", relPath);
    return nullptr;
  }
  auto sprite = engine::Sprite::Whole(tex, relPath);
  const std::string file = relPath.substr(relPath.rfind('/') + 1);
  auto border = s.slices.find(file);
  if (border != s.slices.end() &&
      !(border->is_array() && border->size() == 4 && std::all_of(border->begin(), border->end(), [](const auto& v) {
          return v.is_number() && v.template get<double>() >= 0 && v.template get<double>() <= 4096;
        }))) {
    // A damaged entry stretches the picture whole rather than throwing out of a screen's build.
    engine::log::Warn("UI/slices.json: \"{}\" is not four borders of 0..4096 pixels; stretched whole", file);
    border = s.slices.end();
  }
  if (auto b = border; b != s.slices.end()) {
    // Kit order is left, top, right, bottom; sprites keep left, bottom, right, top.
    const float l = (*b)[0].get<float>(), t = (*b)[1].get<float>(), r = (*b)[2].get<float>(), bo = (*b)[3].get<float>();
    sprite->border[0] = l;
    sprite->border[1] = bo;
    sprite->border[2] = r;
    sprite->border[3] = t;
  }
  s.pictures[relPath] = sprite;
  return sprite;
}

engine::Node* Child(engine::Node* parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos) {
  engine::Node* n = parent->AddChild(name);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(pos);
  return n;
}

engine::Image* AddImage(engine::Node* node, const std::string& relPath, bool raycast) {
  auto* img = node->AddComponent<engine::Image>();
  img->sprite = Picture(node->world(), relPath);
  if (!img->sprite) img->color = kMissing;
  else if (img->sprite->Sliced()) img->type = engine::Image::Type::Sliced;
  img->raycastTarget = raycast;
  return img;
}

engine::Button* AddButton(engine::Node* parent, const std::string& name, const std::string& relPath,
                          engine::Vec2 size, engine::Vec2 pos, const std::string& icon) {
  engine::Node* n = Child(parent, name, size, pos);
  AddImage(n, relPath, true);
  auto* b = n->AddComponent<engine::Button>();
  if (!icon.empty()) {
    const float side = std::min(size.x, size.y) * 0.62f;
    engine::Node* i = Child(n, "icon", {side, side}, {0, 0});
    engine::Image* img = AddImage(i, "UI/Icons/" + icon + ".png");
    img->preserveAspect = true;
  }
  return b;
}

engine::Text* AddText(engine::Node* node, const std::string& text, float fontSize, bool display) {
  auto* t = node->AddComponent<engine::Text>();
  t->font = FontFor(node->world(), display);
  t->fontSize = fontSize;
  t->color = kInk;
  t->alignment = engine::TextAlign::Center;
  t->raycastTarget = false;
  t->SetText(text);
  return t;
}

engine::Text* AddLabel(engine::Node* parent, const std::string& name, const std::string& text, float fontSize,
                       engine::Vec2 size, engine::Vec2 pos, bool display) {
  return AddText(Child(parent, name, size, pos), text, fontSize, display);
}

}  // namespace CoreUI::kit

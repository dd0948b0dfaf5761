#pragma once
// Building blocks for the game's layouts, which are built by code: pictures from the packaged
// interface kit (UI/<name>.png, nine-slice borders from UI/slices.json), kit buttons, labels in
// the packaged fonts. Pictures load once and are shared; a missing picture logs once and the
// element draws as a flat colour, so a broken data folder never breaks a screen.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {
class Node;
class World;
class Image;
class Text;
class Button;
}  // namespace engine

namespace CoreUI::kit {

// The picture at a data-folder path ("UI/button_primary.png"), with its slice borders when the
// kit lists them; null when it cannot be read.
engine::SpritePtr Picture(engine::World& world, const std::string& relPath);

engine::Node* Child(engine::Node* parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos);
engine::Image* AddImage(engine::Node* node, const std::string& relPath, bool raycast = false);
// A button with a kit picture; `icon` (UI/Icons/<icon>.png) sits centred on it when given.
engine::Button* AddButton(engine::Node* parent, const std::string& name, const std::string& relPath,
                          engine::Vec2 size, engine::Vec2 pos, const std::string& icon = {});
// A centred text in the display (Comfortaa) or body (Quicksand) font, in plum, on `node` itself.
engine::Text* AddText(engine::Node* node, const std::string& text, float fontSize, bool display = true);
engine::Text* AddLabel(engine::Node* parent, const std::string& name, const std::string& text, float fontSize,
                       engine::Vec2 size, engine::Vec2 pos, bool display = true);

// Colours of the art direction.
inline const engine::Color kInk = engine::Color::FromHex("#5B3A63");
inline const engine::Color kRose = engine::Color::FromHex("#FF6FA5");
inline const engine::Color kCream = engine::Color::FromHex("#FFF6EC");
// What a kit picture that cannot be read shows instead.
inline const engine::Color kMissing = kRose.WithAlpha(0.35f);

}  // namespace CoreUI::kit

#pragma once
// The game's layouts by key (every screen and popup is built by code under a parent) and the
// packaged fonts they use.
#include <string>

namespace engine {
class World;
}
namespace CoreUI {
class UIManager;
}

namespace game {

class Session;

inline constexpr const char* kDisplayFont = "Fonts/Comfortaa-Bold.ttf";
inline constexpr const char* kTextFont = "Fonts/Quicksand-Bold.ttf";

// The font's full path in the data folder; empty (text draws nothing, logged once) when missing.
std::string FontPath(const Session& session, const char* relPath);

// Registers every layout key the spawner asks for.
void RegisterGameLayouts(engine::World& world, Session& session, CoreUI::UIManager& ui);

}  // namespace game

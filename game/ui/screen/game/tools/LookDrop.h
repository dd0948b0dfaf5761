#pragma once
// Looks that arrive as files: a photo or thumbnail the game wrote carries its look code in a
// JPEG comment, so a picture dropped onto the window (or named with --look) dresses the doll in
// it. On the dress-up screen the look is pasted there; on the home screen the dress-up screen
// opens and wears it; anywhere else the player is told where to drop it.
#include <optional>
#include <string>

namespace engine {
class App;
class World;
}

namespace CoreUI {

// A look on its way to the dress-up screen (a file dropped on the home screen): the screen wears
// it once it is uncovered. A world service the main scene provides.
struct LookInbox {
  std::string code;
};

namespace LookDrop {

// The JPEG comment key the game writes look codes under.
constexpr const char* kJpegKey = "pastelia-look";
// Files larger than this are not read (no picture the game writes comes near it).
constexpr size_t kMaxFileBytes = 32u << 20;

// The look code inside a picture file; nullopt with the reason (not a readable regular file,
// not a JPEG, no code in it).
std::optional<std::string> ReadCode(const std::string& path, std::string* why = nullptr);

// A file dropped onto the window or named on the command line.
void Open(engine::World& world, const std::string& path);

// Watches for files dropped onto the window, and opens `startupFile` (--look) once the home
// screen first shows. The main scene calls it once.
void Install(engine::App& app, const std::string& startupFile);

}  // namespace LookDrop
}  // namespace CoreUI

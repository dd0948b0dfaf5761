#pragma once
// The designer's debug overlay: F1 shows or hides a Dear ImGui window over the game, drawn with
// the SDL renderer after the game's own drawing, with panels for the remote values, the network
// override, the advertisement fill mode and the screens that open without arguments (all through
// DebugModel). Built without Dear ImGui, it only logs once that it is unavailable.
#include <map>
#include <memory>
#include <string>

#include "game/debug/DebugModel.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace game::debug {

class DebugOverlay {
 public:
  explicit DebugOverlay(DebugActions actions);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  // False (logged) when there is no window or renderer, or the build lacks Dear ImGui.
  bool Init(SDL_Window* window, SDL_Renderer* renderer);
  // Every SDL event of the frame (an App event hook): F1 toggles, the rest feeds the overlay.
  void HandleEvent(const void* sdlEvent);
  // After the game has drawn, before the frame is presented.
  void Draw();

  DebugModel& model() { return model_; }
  bool Ready() const { return ready_; }
  // Whether the overlay would take the pointer or the keyboard this frame (the game still
  // receives the events; callers may ignore taps while this holds).
  bool WantsInput() const;

  static bool Available();  // built with Dear ImGui

 private:
  void BuildPanels();
  DebugModel model_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* font_ = nullptr;
  void* context_ = nullptr;
  bool ready_ = false;
  std::map<std::string, std::string> edits_;  // text being typed per remote key
};

}  // namespace game::debug

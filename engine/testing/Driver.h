#pragma once
// Drives a running App the way a player would, on its virtual clock: steps frames, taps nodes
// through the real pointer path, types text, takes screenshots. Play scripts and integration
// tests both go through it.
#include <string>
#include <string_view>

#include "engine/app/App.h"

namespace engine::testing {

class Driver {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit Driver(App& app) : app_(app) {}
  App& app() { return app_; }
  World& world() { return app_.world(); }

  void Frame() { app_.RunFrame(kFrame); }
  void Frames(int n);
  // Fixed 1/60 s frames until `seconds` have passed (rounded to whole frames).
  void Advance(double seconds);

  // A slash path ("HomeScreen/battleBtn") or a name that must be unique among live nodes.
  Node* Find(std::string_view pathOrName, std::string* why = nullptr) const;
  // The centre of the node's rectangle in layout space.
  Vec2 CenterOf(const Node& node) const;
  // Taps the node's centre: pointer down, a frame, pointer up, a frame. Fails (with the reason)
  // when the node is missing, inactive, or covered by another pointer target.
  bool Tap(std::string_view pathOrName, std::string* why = nullptr);
  void TapAt(Vec2 layoutPoint);
  // Feeds text to whatever has text focus, one frame.
  void Type(std::string_view utf8);
  // These go through the SDL event queue, as the real devices' events do, then run a frame.
  // A key pressed and released (an SDL keycode, SDL key modifiers).
  void PressKey(int sdlKeycode, int sdlMods = 0);
  // A wheel turned by `notches` (x right, y up) with the pointer over the node's centre;
  // fails like Tap when the node is missing or inactive.
  bool Wheel(std::string_view pathOrName, Vec2 notches, std::string* why = nullptr);
  // A finger held on the node's centre for `seconds` (a long press), then lifted; fails like Tap.
  bool Hold(std::string_view pathOrName, double seconds, std::string* why = nullptr);
  // A file dropped onto the window (as a file manager drops one), then a frame.
  void DropFile(const std::string& path);
  // The right mouse button clicked at the node's centre.
  bool RightClick(std::string_view pathOrName, std::string* why = nullptr);
  // The mouse moved over the node's centre (no button held).
  bool Hover(std::string_view pathOrName, std::string* why = nullptr);
  bool Screenshot(const std::string& pngPath) { return app_.Screenshot(pngPath); }
  // An indented listing of the live tree: name, active flag, components.
  std::string DumpTree() const;

 private:
  Node* FindActive(std::string_view pathOrName, std::string* why) const;
  App& app_;
};

}  // namespace engine::testing

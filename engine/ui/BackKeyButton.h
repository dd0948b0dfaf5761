#pragma once
// The back key (Esc on a desktop) presses a screen's back button, exactly as a tap on it would:
// only while the button is interactable and nothing covers it. Put it on the button's node (or
// point `button` at one); where it sits decides what is on top of it.
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class BackKeyButton : public Component, public IBackHandler {
 public:
  Ref<Button> button;  // empty: the Button on this node

  bool OnBack() override;
};

// A shortcut (Ctrl + `keycode`, with or without Shift as `shift` says) presses the button the
// same way: only where a tap would reach it, so a popup over the screen keeps it from acting.
class ShortcutKeyButton : public Component, public IShortcutHandler {
 public:
  Ref<Button> button;  // empty: the Button on this node
  int keycode = 0;
  bool shift = false;

  bool OnShortcut(int sdlKeycode, bool shiftHeld) override;
};

}  // namespace engine

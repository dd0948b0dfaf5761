/*
 * Turns a back request or a matching shortcut into a click on a Button; the EventSystem decides
 * whether a tap could reach it, and its answer goes back to the caller.
 */
#include "engine/ui/BackKeyButton.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {

bool BackKeyButton::OnBack() {
  Button* b = button ? button.Get() : node().GetComponent<Button>();
  auto* events = world().Get<EventSystem>();
  return b && events && events->ClickIfReachable(*b);
}

bool ShortcutKeyButton::OnShortcut(int sdlKeycode, bool shiftHeld) {
  if (sdlKeycode != keycode || shiftHeld != shift) return false;
  Button* b = button ? button.Get() : node().GetComponent<Button>();
  auto* events = world().Get<EventSystem>();
  return b && events && events->ClickIfReachable(*b);
}

}  // namespace engine

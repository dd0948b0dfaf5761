#pragma once
// What the EventSystem hands to components. A component takes part by deriving from the
// handler interfaces it needs; the EventSystem finds the first enabled component implementing
// an interface on the pointer's target node or up its parent chain.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Component;

struct PointerEvent {
  int pointerId = 0;
  Vec2 position;               // layout units
  Vec2 pressPosition;          // where the pointer went down
  Vec2 delta;                  // since the previous move of this pointer
  Component* target = nullptr; // the raycast target pressed (may be gone by the next event)
  bool dragging = false;
  // A mouse wheel or touchpad scroll, in wheel notches: x to the right, y away from the user
  // (up). Zero for every other event.
  Vec2 scrollDelta;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  // Also sent when a press turns into a drag (the press is over then).
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
  // Whether a click now would do anything.
  virtual bool AcceptsClicks() const { return true; }
  // Whether the pointer shows a hand over it: it takes clicks and can be seen (an invisible
  // backdrop that closes a popup is not something to point at).
  virtual bool ShowsHand() const { return AcceptsClicks(); }
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  // On the press, before any drag: a moving list stops under the finger.
  virtual void OnInitializePotentialDrag(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEvent& e) = 0;
};

// A mouse wheel over the component or its children. Returns false when it cannot scroll that
// way (a horizontal strip under a vertical wheel), and the wheel goes on to the parents.
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual bool OnScroll(const PointerEvent& e) = 0;
};

// The second action of a target: a right click on a desktop, a long press on a touch screen.
class IAlternateClickHandler {
 public:
  virtual ~IAlternateClickHandler() = default;
  virtual bool OnAlternateClick() = 0;
};

// The back key (Esc on a desktop) goes to the topmost active handler only: a popup over a
// screen closes before the screen goes back. Returns whether it acted; a handler that cannot
// act now (its panel still opening, its button covered) still keeps the key from those below.
class IBackHandler {
 public:
  virtual ~IBackHandler() = default;
  virtual bool OnBack() = 0;
};

// Keys held with Ctrl (or the command key) are shortcuts: they go to the handlers from the
// topmost down until one acts, whatever has the text focus.
class IShortcutHandler {
 public:
  virtual ~IShortcutHandler() = default;
  virtual bool OnShortcut(int sdlKeycode, bool shift) = 0;
};

// The component with keyboard focus (an input field) receives text and keys.
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnTextInput(std::string_view utf8) = 0;
  virtual void OnKey(int sdlKeycode) = 0;
};

}  // namespace engine

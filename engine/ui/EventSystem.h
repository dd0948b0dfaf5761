#pragma once
// Pointer and keyboard dispatch for the interface, a World service. The app feeds it pointer
// positions in layout units and text/keys; it raycasts the World and calls the handlers.
//
//   down:  the topmost raycast target under the pointer is pressed; the first down, up and
//          click handlers on it or up its parents are remembered. A target inside a subtree
//          that is not interactable (CanvasGroup) gets no down, up or click.
//   move:  once the pointer has moved dragThreshold units from where it went down, the nearest
//          drag handler (a ScrollRect, a Slider) takes over: the press ends (up, no click) and
//          begin-drag / drag follow.
//   up:    up to the pressed handler; a click when no drag began and the topmost target's
//          click handler is still the pressed one; end-drag to the dragging handler.
// Any target swallows the pointer, handler or not, so a full-screen cover blocks what is below.
// A press anywhere but on the focused text handler ends its editing.
//   wheel: to the nearest scroll handler up from the topmost target that takes it.
//   back:  to the topmost back handler (in the order pointers see the scene).
// Only pointer 0 counts unless multi-touch is on.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class EventSystem {
 public:
  // Registers itself as the world's EventSystem service. It must not outlive the World's
  // frames; it touches nothing of the World when it is destroyed.
  explicit EventSystem(World& world);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void PointerDown(Vec2 layoutPos, int pointerId = 0);
  void PointerMove(Vec2 layoutPos, int pointerId = 0);
  void PointerUp(Vec2 layoutPos, int pointerId = 0);
  void TextInput(std::string_view utf8);
  void Key(int sdlKeycode);
  // A wheel turned by `notches` with the pointer at `layoutPos`; true when something scrolled.
  bool Scroll(Vec2 layoutPos, Vec2 notches);
  // The second action at a point (a right click): the nearest IAlternateClickHandler up from the
  // topmost target that takes it; true when one did.
  bool AlternateClick(Vec2 layoutPos);
  // A key held with Ctrl or the command key; true when a handler acted on it.
  bool Shortcut(int sdlKeycode, bool shift);
  // The back key; true when a handler acted on it.
  bool Back();
  // Clicks `handler` as a tap on its node's centre would: only when it is active, accepts
  // clicks and is what a tap there reaches (nothing covers it). True when it was clicked.
  bool ClickIfReachable(Component& handler);
  // Something visible under the point would act on a click (an interactable button, say).
  bool ClickableAt(Vec2 layoutPos);

  // The topmost raycast target at a point (null: nothing there receives pointers).
  Component* TopmostTarget(Vec2 layoutPos);
  // A pointer went down since the end of the previous frame (touch feedback plays there).
  bool IsPointerDownThisFrame() const { return downThisFrame_; }
  Vec2 LastPointerDown() const { return lastDown_; }
  bool IsPointerDown(int pointerId = 0) const;
  bool IsDragging(int pointerId = 0) const;
  Vec2 PointerPosition(int pointerId = 0) const;

  // Keyboard focus: the component (an ITextInputHandler) that text and keys go to.
  void SetSelected(Component* c);
  Component* Selected() const { return selected_.Get(); }

  void SetMultiTouch(bool on) { multiTouch_ = on; }
  bool multiTouch() const { return multiTouch_; }

  // Layout units a pressed pointer moves before a drag starts.
  float dragThreshold = 20;

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    bool dragging = false;
    Vec2 pos, pressPos;
    Ref<Component> target, press, release, click, drag;
    // The click target's rectangle as it stood at the press: a widget that shrinks while held
    // still takes a release over the margin it drew back from.
    Affine clickInverse;
    Rect clickRect;
    bool clickRectOk = false;
  };
  bool ReleasedOverPressedRect(const Pointer& p, const RaycastHit* hit) const;
  Pointer* Find(int id);
  const Pointer* Find(int id) const;
  Pointer& Get(int id);
  bool Accepts(int id) const { return id == 0 || multiTouch_; }
  PointerEvent MakeEvent(const Pointer& p, Vec2 delta) const;
  const RaycastHit* TopHit(Vec2 pos);
  void EndPress(Pointer& p, bool click);

  World& world_;
  std::vector<Pointer> pointers_;
  std::vector<RaycastHit> hits_;
  Ref<Component> selected_;
  bool multiTouch_ = false;
  bool downThisFrame_ = false;
  Vec2 lastDown_;
  std::shared_ptr<EventSystem*> self_;  // lets the frame step know whether we are still here
};

}  // namespace engine

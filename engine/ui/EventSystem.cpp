/*
 * Turns pointer, key and scroll input into calls on handler components. A press looks up its
 * handlers once, from the topmost hit up through the parents, and keeps them as Refs; later moves
 * and the release go to those same handlers, whatever lies under the pointer by then. Moving past
 * dragThreshold turns the press into a drag and gives up its click. Back, shortcuts and scrolling
 * keep no press state and find their handlers anew each time.
 */
#include "engine/ui/EventSystem.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Climbs from `n` to the root and takes the first enabled component that implements H, so a press
// on a label inside a button finds the button.
template <typename H>
Component* FindHandler(Node* n) {
  for (; n; n = n->parent())
    for (auto& c : n->components())
      if (c->enabled() && dynamic_cast<H*>(c.get())) return c.get();
  return nullptr;
}

// Calls `fn` on the handler when it is still there, active and enabled; a throwing handler is
// logged, never propagated into the frame loop.
template <typename H, typename Fn>
void Send(const Ref<Component>& ref, const char* what, Fn&& fn) {
  Component* c = ref.Get();
  if (!c || !c->IsActiveAndEnabled()) return;
  H* h = dynamic_cast<H*>(c);
  if (!h) return;
  try {
    fn(*h);
  } catch (const std::exception& e) {
    log::Error("{} of '{}' threw: {}", what, c->node().Path(), e.what());
  } catch (...) {
    log::Error("{} of '{}' threw an unknown exception", what, c->node().Path());
  }
}

bool InSubtreeOf(const Component* c, const Component* owner) {
  if (!c || !owner) return false;
  const Node& n = c->node();
  return &n == &owner->node() || n.IsDescendantOf(&owner->node());
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world), self_(std::make_shared<EventSystem*>(this)) {
  pointers_.reserve(16);  // handlers may feed events re-entrantly; keep Pointer references stable
  world_.Provide<EventSystem>(this);
  // The step holds only a weak reference, so it does nothing once this EventSystem is gone while
  // the World lives on.
  std::weak_ptr<EventSystem*> weak = self_;
  world_.AddFrameStep(World::Phase::AfterLateUpdate, "ui pointer frame", [weak] {
    if (auto s = weak.lock()) (*s)->downThisFrame_ = false;
  });
}

EventSystem::~EventSystem() = default;

EventSystem::Pointer* EventSystem::Find(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

const EventSystem::Pointer* EventSystem::Find(int id) const {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

EventSystem::Pointer& EventSystem::Get(int id) {
  if (Pointer* p = Find(id)) return *p;
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

bool EventSystem::IsPointerDown(int id) const {
  const Pointer* p = Find(id);
  return p && p->down;
}

bool EventSystem::IsDragging(int id) const {
  const Pointer* p = Find(id);
  return p && p->down && p->dragging;
}

// Still answers after the release, since EndPress keeps the entry and its position; an unknown id
// gives a default Vec2.
Vec2 EventSystem::PointerPosition(int id) const {
  const Pointer* p = Find(id);
  return p ? p->pos : Vec2{};
}

const RaycastHit* EventSystem::TopHit(Vec2 pos) {
  // The topmost hit is the last one. The returned pointer leads into hits_, so the next TopHit
  // makes it stale: copy what is needed before running handlers.
  hits_ = world_.Raycast(pos);
  return hits_.empty() ? nullptr : &hits_.back();
}

Component* EventSystem::TopmostTarget(Vec2 pos) {
  const RaycastHit* h = TopHit(pos);
  return h ? h->target : nullptr;
}

PointerEvent EventSystem::MakeEvent(const Pointer& p, Vec2 delta) const {
  PointerEvent e;
  e.pointerId = p.id;
  e.position = p.pos;
  e.pressPosition = p.pressPos;
  e.delta = delta;
  e.target = p.target.Get();
  e.dragging = p.dragging;
  return e;
}

void EventSystem::SetSelected(Component* c) {
  Component* old = selected_.Get();
  if (old == c) return;
  // Changed before OnDeselect is sent, so a handler that reads or moves the focus works on the new
  // state.
  selected_ = Ref<Component>(c);
  if (old) Send<ITextInputHandler>(Ref<Component>(old), "OnDeselect", [](ITextInputHandler& h) { h.OnDeselect(); });
  // The old handler's OnDeselect may itself have moved the focus.
  if (c && selected_.Get() == c)
    Send<ITextInputHandler>(selected_, "OnSelect", [](ITextInputHandler& h) { h.OnSelect(); });
}

void EventSystem::PointerDown(Vec2 pos, int id) {
  if (!Accepts(id)) return;
  // The old press ends without a click, but its handlers still get their OnPointerUp or OnEndDrag
  // before the entry is reused.
  if (Pointer* prev = Find(id); prev && prev->down) EndPress(*prev, false);  // a lost up

  downThisFrame_ = true;
  lastDown_ = pos;
  Pointer& p = Get(id);
  p = Pointer{};
  p.id = id;
  p.down = true;
  p.pos = p.pressPos = pos;

  const RaycastHit* hit = TopHit(pos);
  Component* target = hit ? hit->target : nullptr;
  const bool interactable = hit && hit->interactable;
  p.target = Ref<Component>(target);

  // A press outside the focused node's subtree, or on nothing, drops the focus. This comes before
  // OnPointerDown, so a handler that selects itself there keeps the focus.
  if (Component* sel = selected_.Get(); sel && !InSubtreeOf(target, sel)) SetSelected(nullptr);
  if (!target) return;

  Node* n = &target->node();
  if (interactable) {
    p.press = Ref<Component>(FindHandler<IPointerDownHandler>(n));
    p.release = Ref<Component>(FindHandler<IPointerUpHandler>(n));
    p.click = Ref<Component>(FindHandler<IPointerClickHandler>(n));
    // Keeps the click target's place as it is at press time, because it may shrink while held. A
    // button 100 wide, scaled to 0.9 about its middle, reaches 45 from the centre, so a finger at
    // 47 would otherwise miss it on release.
    if (Component* c = p.click.Get()) {
      p.clickRect = c->node().LocalRect();
      p.clickInverse = c->node().WorldMatrix().Inverse(&p.clickRectOk);
    }
  }
  // Scrolling does not depend on interactable: a disabled list still scrolls.
  p.drag = Ref<Component>(FindHandler<IDragHandler>(n));

  const PointerEvent e = MakeEvent(p, {});
  // Sent on every press whose drag component also implements IBeginDragHandler, before it is known
  // whether a drag follows.
  Send<IBeginDragHandler>(p.drag, "OnInitializePotentialDrag",
                          [&](IBeginDragHandler& h) { h.OnInitializePotentialDrag(e); });
  Send<IPointerDownHandler>(p.press, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::PointerMove(Vec2 pos, int id) {
  if (!Accepts(id)) return;
  // A pointer that only hovers gets an entry too, so its position and the next delta are right.
  Pointer& p = Get(id);
  const Vec2 delta = pos - p.pos;
  p.pos = pos;
  if (!p.down) return;

  // Measured from the press point, not from the last move, so slow drags count: straight steps of
  // 2 with a dragThreshold of 10 start the drag on the fifth move.
  if (!p.dragging && p.drag && (pos - p.pressPos).Length() >= dragThreshold) {
    p.dragging = true;
    // The press becomes a drag: the pressed widget lets go and no click follows.
    const PointerEvent up = MakeEvent(p, delta);
    Send<IPointerUpHandler>(p.release, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
    p.press.Reset();
    p.release.Reset();
    p.click.Reset();
    Send<IBeginDragHandler>(p.drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(up); });
  }
  // Tested again because a handler above may have ended the press. The move that starts a drag
  // also sends OnDrag, with that move's delta alone (2 in the example, not 10); the whole way is
  // position minus pressPosition.
  if (p.dragging) {
    const PointerEvent e = MakeEvent(p, delta);
    Send<IDragHandler>(p.drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

void EventSystem::PointerUp(Vec2 pos, int id) {
  if (!Accepts(id)) return;
  Pointer* p = Find(id);
  if (!p || !p->down) return;
  const Vec2 delta = pos - p->pos;
  p->pos = pos;
  // Movement that arrives only with the release does not start a drag, however long it is; the
  // press can still end as a click.
  if (delta.x != 0 || delta.y != 0) {
    // The last stretch of movement still reaches the drag before it ends.
    if (p->dragging) {
      const PointerEvent e = MakeEvent(*p, delta);
      Send<IDragHandler>(p->drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
    }
  }
  EndPress(*p, true);
}

void EventSystem::EndPress(Pointer& p, bool allowClick) {
  // Handlers may feed new events re-entrantly; work from a copy and reset first.
  const Pointer st = p;
  p.down = false;
  p.dragging = false;
  p.target.Reset();
  p.press.Reset();
  p.release.Reset();
  p.click.Reset();
  p.drag.Reset();

  const PointerEvent e = MakeEvent(st, {});
  Send<IPointerUpHandler>(st.release, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (allowClick && !st.dragging && st.click) {
    // Cast after OnPointerUp has run, so the click is judged by what is on top now. Another
    // clickable handler there refuses it; the same one accepts it.
    const RaycastHit* hit = TopHit(st.pos);
    Component* now = hit && hit->interactable ? FindHandler<IPointerClickHandler>(&hit->target->node()) : nullptr;
    if ((now && now == st.click.Get()) || (!now && ReleasedOverPressedRect(st, hit)))
      Send<IPointerClickHandler>(st.click, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (st.dragging) Send<IEndDragHandler>(st.drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

// Nothing clickable is on top and the release lies within the target's press-time rectangle,
// over nothing or over the target's own ancestors (what it was drawn on): the target only drew
// back under the finger. Anything else on top, a popup's dimming say, keeps the click away.
bool EventSystem::ReleasedOverPressedRect(const Pointer& p, const RaycastHit* hit) const {
  Component* click = p.click.Get();
  if (!click || !p.clickRectOk) return false;
  // Takes the release point back into the target's local space as it was at the press, so its
  // present scale or position does not matter.
  if (!p.clickRect.Contains(p.clickInverse.TransformPoint2(p.pos))) return false;
  if (!hit || !hit->target) return true;
  const Node& under = hit->target->node();
  return click->node().IsDescendantOf(&under);
}

void EventSystem::TextInput(std::string_view utf8) {
  Send<ITextInputHandler>(selected_, "OnTextInput", [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::Key(int keycode) {
  Send<ITextInputHandler>(selected_, "OnKey", [&](ITextInputHandler& h) { h.OnKey(keycode); });
}

bool EventSystem::Scroll(Vec2 pos, Vec2 notches) {
  if (notches.x == 0 && notches.y == 0) return false;
  const RaycastHit* hit = TopHit(pos);
  if (!hit) return false;
  PointerEvent e;
  e.position = e.pressPosition = pos;
  e.target = hit->target;
  e.scrollDelta = notches;
  // Like dragging, scrolling does not depend on interactable.
  for (Node* n = &hit->target->node(); n; n = n->parent()) {
    for (auto& c : n->components()) {
      if (!c->enabled() || !dynamic_cast<IScrollHandler*>(c.get())) continue;
      bool took = false;
      Send<IScrollHandler>(Ref<Component>(c.get()), "OnScroll", [&](IScrollHandler& h) { took = h.OnScroll(e); });
      if (took) return true;
    }
  }
  return false;
}

bool EventSystem::Back() {
  const auto handlers =
      world_.InPointerOrder([](Component& c) { return dynamic_cast<IBackHandler*>(&c) != nullptr; });
  if (handlers.empty()) return false;
  bool acted = false;
  // Only the topmost handler is asked. If it declines, those below are not tried, so a covered
  // screen does not act in its place.
  Send<IBackHandler>(Ref<Component>(handlers.back().target), "OnBack", [&](IBackHandler& h) { acted = h.OnBack(); });
  return acted;
}

bool EventSystem::AlternateClick(Vec2 pos) {
  const RaycastHit* hit = TopHit(pos);
  // Unlike a scroll, this needs an interactable hit. A Button without onAlternate listeners
  // declines, and the search climbs on.
  if (!hit || !hit->interactable) return false;
  for (Node* n = &hit->target->node(); n; n = n->parent())
    for (auto& c : n->components()) {
      if (!c->enabled() || !dynamic_cast<IAlternateClickHandler*>(c.get())) continue;
      bool took = false;
      Send<IAlternateClickHandler>(Ref<Component>(c.get()), "OnAlternateClick",
                                   [&](IAlternateClickHandler& h) { took = h.OnAlternateClick(); });
      if (took) return true;
    }
  return false;
}

bool EventSystem::Shortcut(int keycode, bool shift) {
  const auto handlers =
      world_.InPointerOrder([](Component& c) { return dynamic_cast<IShortcutHandler*>(&c) != nullptr; });
  // Unlike Back, this goes on past handlers that decline, topmost first: a ShortcutKeyButton
  // returns false for keys other than its own.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    bool acted = false;
    Send<IShortcutHandler>(Ref<Component>(it->target), "OnShortcut",
                           [&](IShortcutHandler& h) { acted = h.OnShortcut(keycode, shift); });
    if (acted) return true;
  }
  return false;
}

bool EventSystem::ClickIfReachable(Component& handler) {
  auto* click = dynamic_cast<IPointerClickHandler*>(&handler);
  if (!click || !handler.IsActiveAndEnabled() || !click->AcceptsClicks()) return false;
  const Node& n = handler.node();
  // Only the centre is probed: a popup over one edge does not stop the click, one over the centre
  // does.
  const Vec2 centre = n.WorldMatrix().TransformPoint2(n.LocalRect().Center());
  const RaycastHit* hit = TopHit(centre);
  // The hit may be a child such as a label, as long as its nearest click handler is this one.
  if (!hit || !hit->interactable || FindHandler<IPointerClickHandler>(&hit->target->node()) != &handler) return false;
  PointerEvent e;
  e.position = e.pressPosition = centre;
  e.target = hit->target;
  bool sent = false;
  Send<IPointerClickHandler>(Ref<Component>(&handler), "OnPointerClick", [&](IPointerClickHandler& h) {
    h.OnPointerClick(e);
    // Reached only when the handler returns normally, so one that throws makes the result false.
    sent = true;
  });
  return sent;
}

bool EventSystem::ClickableAt(Vec2 pos) {
  const RaycastHit* hit = TopHit(pos);
  if (!hit || !hit->interactable) return false;
  Component* c = FindHandler<IPointerClickHandler>(&hit->target->node());
  // With no handler found, the cast of null gives null and the answer is false.
  auto* click = dynamic_cast<IPointerClickHandler*>(c);
  return click && click->ShowsHand();
}

}  // namespace engine

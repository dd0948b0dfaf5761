/*
 * Turns pointer positions into a value from 0 to 1 and shows it through the anchors of the fill
 * and handle.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

bool Slider::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(node());
}

void Slider::SetValue(float v) {
  v = Clamp01(v);
  // Compared after clamping, so dragging on past an end sends no more events.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp01(v);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = Vertical() ? 1 : 0;
  // A reversed slider fills from the far end: at 0.3 the fill spans 0.7 to 1 and the handle sits
  // at 0.7.
  const float lo = Reversed() ? 1 - value_ : 0, hi = Reversed() ? 1 : value_;
  if (Node* f = fillRect.Get()) {
    Vec2 amin = f->anchorMin(), amax = f->anchorMax();
    (axis == 0 ? amin.x : amin.y) = lo;
    (axis == 0 ? amax.x : amax.y) = hi;
    (axis == 0 ? amin.y : amin.x) = 0;
    (axis == 0 ? amax.y : amax.x) = 1;
    f->SetAnchors(amin, amax);
  }
  if (Node* h = handleRect.Get()) {
    const float at = Reversed() ? 1 - value_ : value_;
    Vec2 amin = h->anchorMin(), amax = h->anchorMax();
    (axis == 0 ? amin.x : amin.y) = at;
    (axis == 0 ? amax.x : amax.y) = at;
    h->SetAnchors(amin, amax);
  }
}

void Slider::OnPointerDown(const PointerEvent& e) { SetFromPointer(e.position); }

void Slider::SetFromPointer(Vec2 p) {
  if (!IsInteractable()) return;
  // The track the value runs along: the handle's or the fill's parent, else the slider itself.
  const Node* track = &node();
  if (Node* h = handleRect.Get(); h && h->parent()) track = h->parent();
  else if (Node* f = fillRect.Get(); f && f->parent()) track = f->parent();
  Vec2 local;
  if (!LayoutToLocal(*track, p, &local)) return;
  const Rect r = track->LocalRect();
  // A track without length gives 0 instead of dividing by zero. A pointer 150 units along a track
  // of 200 gives 0.75, or 0.25 when reversed; SetValue clamps pointers beyond the ends.
  float t = Vertical() ? (r.h > 0 ? (local.y - r.y) / r.h : 0) : (r.w > 0 ? (local.x - r.x) / r.w : 0);
  if (Reversed()) t = 1 - t;
  SetValue(t);
}

}  // namespace engine

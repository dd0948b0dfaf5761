/*
 * Turns pointer events into clicks, a hold action and a press animation. Down and up only record
 * state; Update then counts the hold, fires the alternate action and moves the scale, so a press
 * shows from the next Update on. Whether the button is interactable is asked anew at each step,
 * because a CanvasGroup above can change it in the middle of a press.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::Awake() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(node().GetComponent<Graphic>());
}

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(node());
}

bool Button::ShowsHand() const {
  if (!IsInteractable()) return false;
  const Graphic* g = targetGraphic ? targetGraphic.Get() : node().GetComponent<Graphic>();
  return !g || g->color.a > 0;
}

void Button::ApplyTint() {
  if (Graphic* g = targetGraphic.Get()) g->tint = IsInteractable() ? normalTint : disabledTint;
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  // Only a button fully at rest shows its true scale. A press while it is still growing back keeps
  // the earlier value, or the button would end up smaller each time.
  if (press_ == 0) restScale_ = node().localScale();
  pressed_ = true;
  held_ = 0;
  alternateFired_ = false;
}

void Button::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable() || alternateFired_) return;
  onClick.Invoke();
}

bool Button::OnAlternateClick() {
  if (!IsInteractable() || onAlternate.ListenerCount() == 0) return false;
  onAlternate.Invoke();
  return true;
}

void Button::Update() {
  ApplyTint();
  if (pressed_ && !IsInteractable()) pressed_ = false;
  if (pressed_ && !alternateFired_ && onAlternate.ListenerCount() > 0) {
    held_ += world().time.unscaledDeltaTime;
    if (held_ >= holdSeconds) {
      alternateFired_ = true;
      onAlternate.Invoke();
    }
  }
  const float target = pressed_ ? 1.0f : 0.0f;
  if (press_ == target) return;
  const float step = pressSeconds > 0 ? world().time.unscaledDeltaTime / pressSeconds : 1.0f;
  press_ = pressed_ ? std::min(1.0f, press_ + step) : std::max(0.0f, press_ - step);
  // Half way, press_ 0.5 gives 0.75, so with pressedScale 0.9 the node stands at 0.925 of its rest
  // scale.
  const float eased = 1 - (1 - press_) * (1 - press_);  // out-quad
  const float s = Lerp(1.0f, pressedScale, eased);
  node().SetLocalScale(Vec3{restScale_.x * s, restScale_.y * s, restScale_.z});
}

void Button::OnDisable() {
  // Hidden while held: come back at rest, not stuck small.
  if (press_ > 0) node().SetLocalScale(restScale_);
  press_ = 0;
  pressed_ = false;
}

}  // namespace engine

#pragma once
// A value from 0 to 1 shown by a fill rectangle (its anchors span 0..value of its parent) and
// an optional handle (anchored at the value). Pressing or dragging sets the value from the
// pointer while the slider is interactable.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Node;

class Slider : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<Node> fillRect;
  Ref<Node> handleRect;
  Direction direction = Direction::LeftToRight;
  bool interactable = true;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamps to 0..1, moves the fill and handle, and tells the listeners when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  bool IsInteractable() const;
  // Places the fill and handle for the current value (after they were assigned).
  void UpdateVisuals();

  void OnPointerDown(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override { SetFromPointer(e.position); }
  void OnDrag(const PointerEvent& e) override { SetFromPointer(e.position); }

 protected:
  void Start() override { UpdateVisuals(); }

 private:
  void SetFromPointer(Vec2 layoutPos);
  bool Vertical() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  float value_ = 0;
};

}  // namespace engine

#pragma once
// A scrolling view: the content node moves inside the viewport (the scroll rect's own node
// unless `viewport` is set) when dragged, keeps gliding with inertia after release and slows
// by decelerationRate (the fraction of speed left after one second). Elastic movement lets the
// content be pulled past its bounds with growing resistance and springs it back in about
// `elasticity` seconds; Clamped never lets it out; Unrestricted does not care.
//
// Normalised position: 0 shows the content's left / bottom edge, 1 its right / top edge.
// Movement runs on real time, so a paused game still scrolls.
//
// A mouse wheel or touchpad moves the content wheelStep units a notch, gliding there with the
// list's own deceleration when it has inertia; a horizontal wheel (or Shift with the wheel)
// scrolls sideways, and a strip that only scrolls sideways takes a plain wheel too.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Node;

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<Node> content;
  Ref<Node> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float wheelStep = 160;  // layout units a wheel notch moves the content
  // Gives the viewport a RectMask on Start when it has none.
  bool clipToViewport = true;
  UiEvent<Vec2> onValueChanged;  // the normalised position, whenever the content moved

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() {
    velocity_ = {};
    wheelGlide_ = false;
  }
  bool IsDragging() const { return dragging_; }

  Vec2 NormalizedPosition() const { return {NormalizedOn(0), NormalizedOn(1)}; }
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return NormalizedOn(0); }
  float verticalNormalizedPosition() const { return NormalizedOn(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedOn(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedOn(1, v); }

  Vec2 ContentSize() const;
  void SetContentSize(Vec2 size);
  // Content and viewport rectangles in the viewport's units; a content smaller than the view
  // counts as the view's size, grown around its pivot.
  Rect ContentBounds() const;
  Rect ViewBounds() const;
  // How far the content must move (on the scrolling axes) to be back inside its bounds.
  Vec2 OutOfBounds() const { return Offset({0, 0}); }

  void OnInitializePotentialDrag(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  bool OnScroll(const PointerEvent& e) override;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Node* View() const;
  bool ToView(Vec2 layoutPos, Vec2* out) const;
  Vec2 Offset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);
  float NormalizedOn(int axis) const;
  void SetNormalizedOn(int axis, float v);
  void NotifyIfMoved();

  Vec2 velocity_;
  Vec2 pointerStart_, contentStart_;
  Vec2 prevPosition_;
  bool havePrev_ = false;
  bool dragging_ = false;
  // A wheel glide ends exactly where the wheel sent the content (frame steps fall a little short).
  bool wheelGlide_ = false;
  Vec2 wheelTarget_;
};

}  // namespace engine

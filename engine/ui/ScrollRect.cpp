/*
 * Moves a content node inside a viewport by drag, wheel, inertia and spring, and tells listeners
 * when it has moved. The pointer handlers either place the content or set velocity_, and
 * LateUpdate turns that speed into movement, one axis at a time. The limits come from Offset,
 * which gives the shift that brings the content back over the viewport. Moves are reported through
 * NotifyIfMoved, which compares with prevPosition_; the drag speed is measured from the same
 * field, so it must be worked out before that call.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

namespace {

float& On(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float On(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Pulling past the edge by `over` moves the content less and less, never more than the view.
float RubberDelta(float over, float viewSize) {
  // A view without size has no scale to resist against, and would divide by zero below. With a
  // view of 400, a pull of 100 gives (1 - 1 / 1.1375) * 400, about 48 units of movement.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` that settles in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

Node* ScrollRect::View() const {
  if (Node* v = viewport.Get()) return v;
  return &node();
}

void ScrollRect::Start() {
  if (clipToViewport && !View()->GetComponent<RectMask>()) View()->AddComponent<RectMask>();
  if (Node* c = content.Get()) {
    prevPosition_ = c->anchoredPosition();
    havePrev_ = true;
  }
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  wheelGlide_ = false;
}

bool ScrollRect::ToView(Vec2 p, Vec2* out) const { return LayoutToLocal(*View(), p, out); }

Rect ScrollRect::ViewBounds() const { return View()->LocalRect(); }

// Content bounds in the viewport's own space. Growing small content to the view's size keeps
// Offset from seeing a gap at both ends: with a view 400 high, content 100 high and pivot y 1, the
// bottom drops by 300 and the top edge stays put.
Rect ScrollRect::ContentBounds() const {
  Node* c = content.Get();
  if (!c) return ViewBounds();
  bool ok = false;
  const Affine rel = View()->WorldMatrix().Inverse(&ok) * c->WorldMatrix();
  Rect b = TransformedBounds(rel, c->LocalRect());
  const Rect v = ViewBounds();
  const Vec2 pv = c->pivot();
  if (b.w < v.w) {
    const float extra = v.w - b.w;
    b.x -= extra * pv.x;
    b.w = v.w;
  }
  if (b.h < v.h) {
    const float extra = v.h - b.h;
    b.y -= extra * pv.y;
    b.h = v.h;
  }
  return b;
}

Vec2 ScrollRect::ContentSize() const {
  Node* c = content.Get();
  return c ? c->Size() : Vec2{};
}

void ScrollRect::SetContentSize(Vec2 size) {
  if (Node* c = content.Get()) c->SetSize(size);
}

// Takes a move not yet made (`delta`) and returns the correction to add to it, zero on an axis
// that does not scroll. If the view's top is at 0 and the content's top would land at -30, the
// result is +30.
Vec2 ScrollRect::Offset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted || !content) return offset;
  const Rect c = ContentBounds(), v = ViewBounds();
  if (horizontal) {
    const float lo = c.x + delta.x, hi = c.x + c.w + delta.x;
    if (lo > v.x) offset.x = v.x - lo;
    else if (hi < v.x + v.w) offset.x = v.x + v.w - hi;
  }
  if (vertical) {
    const float lo = c.y + delta.y, hi = c.y + c.h + delta.y;
    if (hi < v.y + v.h) offset.y = v.y + v.h - hi;
    else if (lo > v.y) offset.y = v.y - lo;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vec2 p) {
  Node* c = content.Get();
  if (!c) return;
  const Vec2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  // An unchanged position is not written back to the node.
  if (p == cur) return;
  c->SetAnchoredPosition(p);
}

void ScrollRect::OnInitializePotentialDrag(const PointerEvent&) {
  velocity_ = {};
  wheelGlide_ = false;
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  if (!content || !IsActiveAndEnabled()) return;
  if (!ToView(e.position, &pointerStart_)) return;
  // OnDrag works from this fixed start, not from the last event, so the resistance past an edge is
  // applied to the full pull and does not build up from event to event.
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  Node* c = content.Get();
  if (!dragging_ || !c) return;
  Vec2 local;
  if (!ToView(e.position, &local)) return;
  Vec2 pos = contentStart_ + (local - pointerStart_);
  const Vec2 offset = Offset(pos - c->anchoredPosition());
  // The position is first brought back to the edge, then let out again by the resisted amount. For
  // Clamped movement the first step is the whole answer.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    const Rect v = ViewBounds();
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, v.w);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, v.h);
  }
  SetContentPosition(pos);
}

// velocity_ is left as LateUpdate measured it, and that is what the glide after release starts
// from.
void ScrollRect::OnEndDrag(const PointerEvent&) { dragging_ = false; }

bool ScrollRect::OnScroll(const PointerEvent& e) {
  Node* c = content.Get();
  if (!c || !IsActiveAndEnabled() || dragging_) return false;
  Vec2 notches = e.scrollDelta;
  if (horizontal && !vertical && notches.x == 0) notches.x = -notches.y;  // wheel down: to the right
  // Wheel up shows what is above: the content moves down (and right shows what is to the right).
  const Vec2 move{horizontal ? -notches.x * wheelStep : 0, vertical ? -notches.y * wheelStep : 0};
  if (move == Vec2{}) return false;
  layout::EnsureLayout(*c);
  // A rate of 0 or 1 has no usable logarithm here: the distance v / k would be zero or a division
  // by zero. Such lists, and those without inertia, jump by the full step.
  const bool glide = inertia && decelerationRate > 0 && decelerationRate < 1;
  // Speed v decays by decelerationRate a second, so it carries the content v / k further.
  const float k = glide ? -std::log(decelerationRate) : 1;
  // Distance the present glide still has to go, so quick notches add up. At the default rate k is
  // about 2, and one notch of 160 units from rest starts at about 320 units a second.
  const Vec2 pending = glide ? velocity_ / k : Vec2{};
  Vec2 want = pending + move;
  if (movementType != MovementType::Unrestricted) want += Offset(want);  // no further than the ends
  if (!horizontal) want.x = 0;
  if (!vertical) want.y = 0;
  if ((want - pending).Length() < 0.5f) return false;  // at its end that way: the parents may scroll
  if (glide) {
    velocity_ = want * k;
    wheelGlide_ = true;
    wheelTarget_ = c->anchoredPosition() + want;
  } else {
    SetContentPosition(c->anchoredPosition() + want);
    NotifyIfMoved();
  }
  return true;
}

void ScrollRect::LateUpdate() {
  Node* c = content.Get();
  if (!c) return;
  layout::EnsureLayout(*c);  // bounds from this frame's layout, not the last one
  const float dt = world().time.unscaledDeltaTime;
  // Content assigned after Start has no earlier position; taking the present one avoids a false
  // move event and a false drag speed.
  if (!havePrev_) {
    prevPosition_ = c->anchoredPosition();
    havePrev_ = true;
  }

  const Vec2 offset = Offset({0, 0});
  if (!dragging_ && dt > 0 && (offset != Vec2{} || velocity_ != Vec2{})) {
    Vec2 pos = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (!(axis == 0 ? horizontal : vertical)) {
        On(velocity_, axis) = 0;
        continue;
      }
      float& v = On(velocity_, axis);
      if (movementType == MovementType::Elastic && On(offset, axis) != 0) {
        const float target = On(pos, axis) + On(offset, axis);
        // The spring takes over the glide's own speed through v, so content that runs past its
        // edge slows and turns back without a jolt.
        On(pos, axis) = SmoothDamp(On(pos, axis), target, v, elasticity, dt);
        // Close enough to be back in bounds: land exactly.
        if (std::fabs(target - On(pos, axis)) < 0.01f) {
          On(pos, axis) = target;
          v = 0;
        }
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown the same at any frame rate: two frames of half
        // the length multiply to the same factor as one.
        v *= std::pow(decelerationRate, dt);
        On(pos, axis) += v * dt;
        // Under one unit a second counts as stopped. The speed is reduced before it is used, so
        // the steps add up to less than v / k, and a wheel glide is set on its target here.
        if (std::fabs(v) < 1) {
          v = 0;
          if (wheelGlide_) On(pos, axis) = On(wheelTarget_, axis);
        }
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Tested on the planned position before it is applied, so clamped content is not placed
      // outside its bounds even for one frame.
      const Vec2 back = Offset(pos - c->anchoredPosition());
      pos += back;
      // Stopped by the edge: no speed left to push against it.
      if (back.x != 0) velocity_.x = 0;
      if (back.y != 0) velocity_.y = 0;
    }
    SetContentPosition(pos);
    if (velocity_ == Vec2{}) wheelGlide_ = false;
  }

  // Blends the measured speed in by dt * 10, about a sixth a frame at 60 frames a second. One
  // jerky frame counts for little, and holding still before release lets the speed fade.
  // NotifyIfMoved overwrites prevPosition_, so this has to come first.
  if (dragging_ && inertia && dt > 0) {
    const Vec2 now = c->anchoredPosition();
    const Vec2 measured = (now - prevPosition_) / dt;
    velocity_ = Lerp(velocity_, measured, std::min(1.0f, dt * 10));
  }
  NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
  Node* c = content.Get();
  if (!c) return;
  const Vec2 now = c->anchoredPosition();
  if (havePrev_ && now == prevPosition_) return;
  // Stored before the listeners run, so a listener that moves the content again is compared with
  // this position and not the older one.
  prevPosition_ = now;
  havePrev_ = true;
  onValueChanged.Invoke(NormalizedPosition());
}

float ScrollRect::NormalizedOn(int axis) const {
  const Rect c = ContentBounds(), v = ViewBounds();
  const float cMin = axis == 0 ? c.x : c.y, vMin = axis == 0 ? v.x : v.y;
  const float cSize = axis == 0 ? c.w : c.h, vSize = axis == 0 ? v.w : v.h;
  // With nothing hidden the division would be by zero or nearly so; the answer is then one end or
  // the other.
  if (cSize <= vSize + 1e-4f) return vMin > cMin ? 1.0f : 0.0f;
  return (vMin - cMin) / (cSize - vSize);
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
  Node* c = content.Get();
  if (!c) return;
  layout::EnsureLayout(*c);
  const Rect cb = ContentBounds(), vb = ViewBounds();
  const float cMin = axis == 0 ? cb.x : cb.y, vMin = axis == 0 ? vb.x : vb.y;
  const float hidden = (axis == 0 ? cb.w - vb.w : cb.h - vb.h);
  // The inverse of NormalizedOn: with 1000 units of content in a view of 400, 600 are hidden, and
  // 0.5 puts the content's lower edge 300 before the view's.
  const float wantMin = vMin - Clamp01(value) * hidden;
  Vec2 pos = c->anchoredPosition();
  On(pos, axis) += wantMin - cMin;
  // Direct placement, whatever the scrolling axes are.
  if (!(pos == c->anchoredPosition())) c->SetAnchoredPosition(pos);
  On(velocity_, axis) = 0;
  wheelGlide_ = false;
  NotifyIfMoved();
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  // Each axis reports its own move, so listeners may be called twice, the first time with the old
  // y.
  SetNormalizedOn(0, p.x);
  SetNormalizedOn(1, p.y);
}

}  // namespace engine

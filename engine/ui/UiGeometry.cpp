/*
 * Carries rectangles and points between a node's units and layout space: forward through the
 * matrix for bounds, back through its inverse for points.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

Rect TransformedBounds(const Affine& m, const Rect& r) {
  // Under rotation any corner can be the extreme, so all four are mapped: a 2x2 square turned 45
  // degrees gets bounds about 2.83 wide.
  const Vec2 c[4] = {m.TransformPoint2({r.x, r.y}), m.TransformPoint2({r.x + r.w, r.y}),
                     m.TransformPoint2({r.x, r.y + r.h}), m.TransformPoint2({r.x + r.w, r.y + r.h})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect IntersectRects(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool LayoutToLocal(const Node& node, Vec2 p, Vec2* local) {
  return node.WorldMatrix().InverseTransformPoint2(p, local);
}

}  // namespace engine

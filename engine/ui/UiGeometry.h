#pragma once
// Small rectangle helpers shared by the widgets: layout-space bounds of a node's rectangle and
// pointer positions mapped back into a node's own units.
#include "engine/core/Math.h"

namespace engine {

class Node;

// Axis-aligned bounds (layout space) of a local rectangle through a node's matrix.
Rect TransformedBounds(const Affine& m, const Rect& local);
// Overlap of two rectangles; empty (zero size, at a's corner clamped into b) when they miss.
Rect IntersectRects(const Rect& a, const Rect& b);
// A layout-space point in the node's own units (false when its matrix cannot be inverted).
bool LayoutToLocal(const Node& node, Vec2 layoutPoint, Vec2* local);

}  // namespace engine

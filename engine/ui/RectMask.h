#pragma once
// Clips its subtree (its own node included) to its rectangle, for drawing and for pointers.
// Nested masks clip to their overlap. The clip is the rectangle's axis-aligned bounds.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawContext.h"

namespace engine {

class RectMask : public Component {
 public:
  void OnPushDraw(DrawContext& ctx) override;
  void OnPushRaycast(RaycastContext& ctx) override;
};

}  // namespace engine

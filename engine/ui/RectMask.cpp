/*
 * Narrows the clip that the draw and raycast passes carry, intersecting it with this node's
 * transformed bounds.
 */
#include "engine/ui/RectMask.h"

#include "engine/scene/Node.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

void RectMask::OnPushDraw(DrawContext& ctx) {
  Rect r = TransformedBounds(ctx.world, node().LocalRect());
  // An index outside the list means no clip yet, so the bounds are used alone.
  if (ctx.clip >= 0 && ctx.clip < static_cast<int>(ctx.list->clips.size())) r = IntersectRects(ctx.list->clips[ctx.clip], r);
  ctx.clip = ctx.list->AddClip(r);
}

void RectMask::OnPushRaycast(RaycastContext& ctx) {
  const Rect r = TransformedBounds(ctx.world, node().LocalRect());
  ctx.clip = ctx.hasClip ? IntersectRects(ctx.clip, r) : r;
  ctx.hasClip = true;
}

}  // namespace engine

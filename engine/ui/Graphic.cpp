#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

void Graphic::OnPushRaycast(RaycastContext& ctx) {
  raycastWorld_ = ctx.world;
  haveRaycastWorld_ = true;
}

bool Graphic::RaycastHit(Vec2 p) const {
  const Affine m = haveRaycastWorld_ ? raycastWorld_ : node().WorldMatrix();
  Vec2 local;
  if (!m.InverseTransformPoint2(p, &local)) return false;
  return node().LocalRect().Contains(local);
}

void Graphic::EmitQuad(DrawContext& ctx, const Rect& local, const TexturePtr& texture, const Rect& src,
                       const Color& c) {
  // Nothing would show: a fully transparent quad (a tap catcher) or one wholly outside its mask.
  // Left out here, they cost the rasteriser nothing (a full-screen one costs as much as a
  // background).
  if (c.a <= 0) return;
  const Affine2D transform = Affine2D::From(ctx.world);
  if (ctx.clip >= 0 && ctx.list && ctx.clip < static_cast<int>(ctx.list->clips.size())) {
    const Rect& clip = ctx.list->clips[ctx.clip];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 corner : {Vec2{local.x, local.y}, Vec2{local.x + local.w, local.y}, Vec2{local.x, local.y + local.h},
                        Vec2{local.x + local.w, local.y + local.h}}) {
      const Vec2 p = transform.Apply(corner);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    if (x1 < clip.x || y1 < clip.y || x0 > clip.x + clip.w || y0 > clip.y + clip.h) return;
  }
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Quad;
  cmd.sortKey = ctx.SortKey();
  cmd.clip = ctx.clip;
  cmd.texture = texture;
  cmd.color = c;
  cmd.transform = transform;
  cmd.local = local;
  cmd.src = src;
  ctx.list->commands.push_back(std::move(cmd));
}

}  // namespace engine

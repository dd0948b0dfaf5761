#include "engine/ui/Graphic.h"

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
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Quad;
  cmd.sortKey = ctx.SortKey();
  cmd.clip = ctx.clip;
  cmd.texture = texture;
  cmd.color = c;
  cmd.transform = Affine2D::From(ctx.world);
  cmd.local = local;
  cmd.src = src;
  ctx.list->commands.push_back(std::move(cmd));
}

}  // namespace engine

#pragma once
// Base of everything the interface draws: a colour, a tint owned by whatever widget drives the
// graphic (a button's disabled look), and a pointer-target flag. Group alpha arrives through the
// draw context, so a fading CanvasGroup dims every graphic below it.
#include "engine/render/DrawList.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawContext.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Kept apart from `color` so a colour tween and a button's tint never fight over one value.
  Color tint = Color::White();
  bool raycastTarget = true;

  // The colour drawn under a group alpha.
  Color DrawColor(float groupAlpha) const {
    Color c = color * tint;
    c.a *= groupAlpha;
    return c;
  }

  bool IsRaycastTarget() const override { return raycastTarget; }
  // Inside the node's rectangle, read through the matrix of the raycast pass under way.
  bool RaycastHit(Vec2 layoutPoint) const override;
  void OnPushRaycast(RaycastContext& ctx) override;
  void OnPopRaycast(RaycastContext&) override { haveRaycastWorld_ = false; }

 protected:
  // One quad of `local` (node units) showing `src` of the texture (pixels, y down).
  static void EmitQuad(DrawContext& ctx, const Rect& local, const TexturePtr& texture, const Rect& src,
                       const Color& c);

 private:
  Affine raycastWorld_;
  bool haveRaycastWorld_ = false;
};

}  // namespace engine

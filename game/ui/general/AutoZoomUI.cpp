/*
 * Runs an endless scale loop on the component's own node. The settings are read once in OnEnable,
 * so a later change to them shows only after the next enable.
 */
#include "game/ui/general/AutoZoomUI.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Sequence.h"

namespace CoreUI {

namespace {
bool IsZero(engine::Vec2 v) { return v.x == 0 && v.y == 0; }
engine::Vec3 Scale3(engine::Vec2 v) { return {v.x, v.y, 1}; }
}  // namespace

void AutoZoomUI::OnEnable() {
  engine::Node* n = &node();
  engine::KillTweensOf(world(), n);
  // IsZero needs both axes at 0, so a size of {0, 1} still runs the loop.
  if (IsZero(minSize) || IsZero(maxSize) || zoominDuration <= 0 || zoomoutDuration <= 0) {
    n->SetLocalScale(engine::Vec3{1, 1, 1});
    return;
  }
  const engine::Vec3 small = Scale3(minSize), big = Scale3(maxSize);
  engine::Ref<engine::Node> ref(n);
  // The callbacks set the exact scale before each tween, and test the ref because the node may be
  // gone by then.
  engine::NewSequence(world())
      .AppendCallback([ref, small] {
        if (ref) ref->SetLocalScale(small);
      })
      .Append(engine::Scale(n, big, zoominDuration).SetEase(zoominEase))
      .AppendCallback([ref, big] {
        if (ref) ref->SetLocalScale(big);
      })
      .Append(engine::Scale(n, small, zoomoutDuration).SetEase(zoomoutEase))
      .SetLoops(-1)
      .SetTarget(static_cast<const engine::Object*>(n));
}

void AutoZoomUI::OnDisable() { engine::KillTweensOf(world(), &node()); }

}  // namespace CoreUI

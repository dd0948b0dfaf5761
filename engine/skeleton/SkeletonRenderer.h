#pragma once
// Shows an animated skeleton on a node: owns a Skeleton and its AnimationState, advances them on
// the world's game clock in Update, and draws the slots into the frame's draw list in OnDraw.
//
// Units: skeleton units are layout units. `unitScale` maps them into the node's own units: 1 for
// a skeleton inside a canvas (UI views), 0.01 for one placed under the world root, whose units are
// world units of 100 layout units each.
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawContext.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class SkeletonRenderer : public Component {
 public:
  static constexpr float kWorldUnitScale = 0.01f;

  SkeletonRenderer() = default;
  explicit SkeletonRenderer(std::shared_ptr<const SkeletonData> data) { SetData(std::move(data)); }

  // Replaces the skeleton and the animation state with fresh ones in the setup pose (null: nothing
  // to show).
  void SetData(std::shared_ptr<const SkeletonData> data);
  bool HasData() const { return skeleton_ != nullptr; }

  // Null until SetData() was given data.
  Skeleton* skeleton() { return skeleton_.get(); }
  const Skeleton* skeleton() const { return skeleton_.get(); }
  AnimationState* state() { return state_.get(); }

  float unitScale = 1;
  // UI views may keep animating while the game clock is stopped (time scale 0).
  bool useUnscaledTime = false;
  // Pointer hits on the current pose's bounds make the component a raycast target.
  bool raycastTarget = false;
  // Stop advancing animations (the pose stays, drawing goes on).
  bool freeze = false;

  // Poses the skeleton from the tracks at their current times and updates world transforms,
  // without advancing time: after setting a skin or an animation outside the frame loop
  // (thumbnail tools, snapshots).
  void Refresh();
  // Box of the visible attachments in skeleton units: the current pose, or the setup pose of the
  // current skin.
  Rect Bounds(bool setupPose = false) const;
  // Layout space <- skeleton space for a node whose local-to-layout matrix is `nodeWorld`.
  Affine2D SkeletonToLayout(const Affine& nodeWorld) const;

  void Update() override;
  void OnDraw(DrawContext& ctx) override;
  bool IsRaycastTarget() const override { return raycastTarget && skeleton_ != nullptr; }
  bool RaycastHit(Vec2 layoutPoint) const override;

 private:
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
};

}  // namespace engine

/*
 * Keeps a skeleton and its animation state as a pair, made and dropped together, so testing
 * skeleton_ covers state_ too. Update moves the tracks forward unless frozen, then has Refresh
 * pose the bones. Drawing, bounds and hit tests read the pose left by that step.
 */
#include "engine/skeleton/SkeletonRenderer.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonDraw.h"

namespace engine {

void SkeletonRenderer::SetData(std::shared_ptr<const SkeletonData> data) {
  if (!data) {
    skeleton_.reset();
    state_.reset();
    return;
  }
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<AnimationState>(std::move(data));
}

void SkeletonRenderer::Refresh() {
  if (!skeleton_) return;
  // World transforms derive from the pose that Apply sets, so they are computed second.
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
}

void SkeletonRenderer::Update() {
  if (!skeleton_) return;
  if (!freeze) {
    const Time& t = world().time;
    state_->Update(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
  }
  Refresh();
}

Rect SkeletonRenderer::Bounds(bool setupPose) const {
  if (!skeleton_) return {};
  if (!setupPose) return skeleton_->Bounds();
  // Posing a copy leaves the displayed pose untouched.
  Skeleton copy = *skeleton_;
  copy.SetToSetupPose();
  copy.UpdateWorldTransform();
  return copy.Bounds();
}

Affine2D SkeletonRenderer::SkeletonToLayout(const Affine& nodeWorld) const {
  const Affine2D n = Affine2D::From(nodeWorld);
  return Multiply(n, Affine2D{unitScale, 0, 0, unitScale, 0, 0});
}

void SkeletonRenderer::OnDraw(DrawContext& ctx) {
  if (!skeleton_ || !ctx.list) return;
  SkeletonDrawParams p;
  p.toLayout = SkeletonToLayout(ctx.world);
  p.alpha = ctx.alpha;
  p.sortKey = ctx.SortKey();
  p.clip = ctx.clip;
  AppendSkeletonDraw(*skeleton_, *ctx.list, p);
}

bool SkeletonRenderer::RaycastHit(Vec2 layoutPoint) const {
  if (!skeleton_) return false;
  Vec2 local;
  if (!node().WorldMatrix().InverseTransformPoint2(layoutPoint, &local)) return false;
  // Zero would divide by zero below. At unitScale 0.01, a node-space 0.5 becomes 50 skeleton
  // units.
  if (unitScale == 0) return false;
  return skeleton_->Bounds().Contains(local / unitScale);
}

}  // namespace engine

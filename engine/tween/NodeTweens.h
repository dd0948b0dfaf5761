#pragma once
// Tweens of a node's transform. Each targets the node, so KillTweensOf(world, node) stops it
// and it ends by itself when the node is destroyed. A null node gives an inactive handle.
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"

namespace engine {

// Position in the node's root space (layout space for canvas roots).
TweenHandle Move(Node* node, Vec3 worldEnd, float duration);
TweenHandle LocalMove(Node* node, Vec3 localEnd, float duration);
TweenHandle LocalMoveX(Node* node, float x, float duration);
TweenHandle LocalMoveY(Node* node, float y, float duration);
// The rect transform's anchored position.
TweenHandle AnchorMove(Node* node, Vec2 anchoredEnd, float duration);
TweenHandle AnchorMoveX(Node* node, float x, float duration);
TweenHandle AnchorMoveY(Node* node, float y, float duration);
// Local euler angles in degrees, component by component (no wrapping to the short way).
TweenHandle Rotate(Node* node, Vec3 eulerEnd, float duration);
TweenHandle Scale(Node* node, float uniformEnd, float duration);
TweenHandle Scale(Node* node, Vec3 scaleEnd, float duration);
TweenHandle SizeDelta(Node* node, Vec2 sizeDeltaEnd, float duration);

// Along a Catmull-Rom curve through the node's position at the start and then every point,
// in full 3D. Each segment is cut into `subdivisionsPerSegment` straight pieces and the node
// moves by arc length over them, so its speed stays even however the points are spaced.
// `local`: points are local positions, else root-space positions.
TweenHandle PathMove(Node* node, std::vector<Vec3> points, float duration, bool local,
                     int subdivisionsPerSegment = 10);

// A damped spring around the value the property has at the start, back to it at the end.
// `vibrato`: half-swings over the duration; `elasticity` (0..1): how far it swings back past
// the start compared with the punch. Linear by default (the damping is the curve).
TweenHandle PunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchRotation(Node* node, Vec3 punchDegrees, float duration, int vibrato = 10,
                          float elasticity = 1);
// Random jolts (from the World's visual random stream) up to `strength` per axis, fading out,
// back to the start value at the end. `vibrato`: jolts over the duration.
TweenHandle ShakePosition(Node* node, float duration, Vec3 strength, int vibrato = 10);
TweenHandle ShakeRotation(Node* node, float duration, Vec3 strengthDegrees, int vibrato = 10);
TweenHandle ShakeScale(Node* node, float duration, Vec3 strength, int vibrato = 10);

// The curve PathMove follows, as the polyline it moves along: exposed for tools and tests.
struct PathPolyline {
  std::vector<Vec3> points;
  std::vector<float> lengths;  // cumulative, lengths[0] = 0
  float Total() const { return lengths.empty() ? 0 : lengths.back(); }
  // The point at `fraction` (0..1) of the total length.
  Vec3 At(float fraction) const;
};
PathPolyline BuildCatmullRom(const std::vector<Vec3>& controlPoints, int subdivisionsPerSegment);

}  // namespace engine

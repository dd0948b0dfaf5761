/*
 * Builds tweens that animate a Node's position, rotation, scale or size. Plain moves go through
 * OnNode, which pairs a getter with a setter; punches and shakes go through Offset, which adds a
 * fading displacement to a base value; PathMove follows a sampled curve. Offset and PathMove read
 * the node on the first callback rather than when the tween is made, so they start from wherever
 * the node is by then. Every public function checks for a null node first, because the helpers
 * dereference it.
 */
#include "engine/tween/NodeTweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Callers return an empty TweenHandle when this is false, so a missing node costs a warning
// instead of a crash.
bool Usable(Node* node, const char* what) {
  if (node) return true;
  log::Warn("{} tween not made: no node", what);
  return false;
}

// Common route for tweens with a fixed end value. The getter and setter hold the raw node pointer,
// and SetTarget names the same node as the tween's target.
template <typename T>
TweenHandle OnNode(Node* node, std::function<T()> get, std::function<void(T)> set, T end, float d) {
  return To(node->world(), std::move(get), std::move(set), end, d).SetTarget(node);
}

// The transform properties the spring and shake shortcuts move.
enum class Prop { Position, Scale, Rotation };

Vec3 Read(const Node& n, Prop p) {
  switch (p) {
    case Prop::Position: return n.localPosition();
    case Prop::Scale: return n.localScale();
    case Prop::Rotation: return n.localEulerAngles();
  }
  return {};
}

void Write(Node& n, Prop p, Vec3 v) {
  switch (p) {
    case Prop::Position: n.SetLocalPosition(v); break;
    case Prop::Scale: n.SetLocalScale(v); break;
    case Prop::Rotation: n.SetLocalEulerAngles(v); break;
  }
}

// Drives an offset from the property's value at the start; offset(1) must be zero.
TweenHandle Offset(Node* node, Prop prop, float duration, std::function<Vec3(float)> offset) {
  struct State {
    bool haveBase = false;
    Vec3 base;
  };
  // Held by shared_ptr because a std::function may be copied; all copies of the callback then see
  // the same base.
  auto state = std::make_shared<State>();
  // The ease is set to Linear because the offset function already contains its own shape and fade;
  // another curve would distort the timing of the swings.
  return Virtual(node->world(), 0, 1, duration,
                 [node, prop, state, offset = std::move(offset)](float t) {
                   if (!state->haveBase) {
                     state->base = Read(*node, prop);
                     state->haveBase = true;
                   }
                   // At the end the base is written by itself, so no rounding remainder from the
                   // offset stays on the node.
                   Write(*node, prop, t >= 1 ? state->base : state->base + offset(t));
                 })
      .SetEase(Ease::Linear)
      .SetTarget(node);
}

TweenHandle Punch(Node* node, Prop prop, Vec3 punch, float duration, int vibrato, float elasticity) {
  const float swings = static_cast<float>(std::max(vibrato, 1));
  // Scales only the swings against the punch direction: 0 removes them and 1 leaves them at full
  // size.
  const float back = std::clamp(elasticity, 0.0f, 1.0f);
  return Offset(node, prop, duration, [punch, swings, back](float t) {
    float s = std::sin(t * swings * kPi);
    if (s < 0) s *= back;
    return punch * (s * (1 - t));
  });
}

// Prepares random displacements in advance and interpolates between them. Vibrato 4 gives n = 5
// and six entries: the two outer ones stay zero, and the four inner ones are limited to 0.8, 0.6,
// 0.4 and 0.2 of the strength.
TweenHandle Shake(Node* node, Prop prop, float duration, Vec3 strength, int vibrato) {
  // Jolt k sits at time k / n; the first and last are zero so it starts and ends in place.
  const int n = std::max(vibrato, 1) + 1;
  auto jolts = std::make_shared<std::vector<Vec3>>(n + 1);
  // All random draws happen here, three for each inner jolt, when the tween is made. The frame
  // rate during playback therefore does not change how many numbers are taken from visualRandom.
  Random& rnd = node->world().visualRandom;
  for (int k = 1; k < n; ++k) {
    const float fade = 1 - static_cast<float>(k) / n;
    (*jolts)[k] = {rnd.Range(-1.0f, 1.0f) * strength.x * fade, rnd.Range(-1.0f, 1.0f) * strength.y * fade,
                   rnd.Range(-1.0f, 1.0f) * strength.z * fade};
  }
  return Offset(node, prop, duration, [jolts, n](float t) {
    const float x = t * n;
    // The upper limit keeps k + 1 inside the vector when t reaches 1. With n = 5, t = 0.5 gives x
    // = 2.5, so the result lies halfway between jolts 2 and 3.
    const int k = std::clamp(static_cast<int>(x), 0, n - 1);
    return Lerp((*jolts)[k], (*jolts)[k + 1], x - k);
  });
}

}  // namespace

TweenHandle Move(Node* node, Vec3 worldEnd, float duration) {
  if (!Usable(node, "Move")) return {};
  return OnNode<Vec3>(node, [node] { return node->WorldPosition(); }, [node](Vec3 v) { node->SetWorldPosition(v); },
                      worldEnd, duration);
}

TweenHandle LocalMove(Node* node, Vec3 localEnd, float duration) {
  if (!Usable(node, "LocalMove")) return {};
  return OnNode<Vec3>(node, [node] { return node->localPosition(); }, [node](Vec3 v) { node->SetLocalPosition(v); },
                      localEnd, duration);
}

TweenHandle LocalMoveX(Node* node, float x, float duration) {
  if (!Usable(node, "LocalMoveX")) return {};
  return OnNode<float>(
      node, [node] { return node->localPosition().x; },
      [node](float v) {
        // Reads the whole position again at each write and changes only x, so another tween or
        // game code can move y and z meanwhile. LocalMoveY does the same for y.
        Vec3 p = node->localPosition();
        p.x = v;
        node->SetLocalPosition(p);
      },
      x, duration);
}

TweenHandle LocalMoveY(Node* node, float y, float duration) {
  if (!Usable(node, "LocalMoveY")) return {};
  return OnNode<float>(
      node, [node] { return node->localPosition().y; },
      [node](float v) {
        Vec3 p = node->localPosition();
        p.y = v;
        node->SetLocalPosition(p);
      },
      y, duration);
}

TweenHandle AnchorMove(Node* node, Vec2 anchoredEnd, float duration) {
  if (!Usable(node, "AnchorMove")) return {};
  return OnNode<Vec2>(node, [node] { return node->anchoredPosition(); },
                      [node](Vec2 v) { node->SetAnchoredPosition(v); }, anchoredEnd, duration);
}

TweenHandle AnchorMoveX(Node* node, float x, float duration) {
  if (!Usable(node, "AnchorMoveX")) return {};
  return OnNode<float>(
      node, [node] { return node->anchoredPosition().x; },
      [node](float v) { node->SetAnchoredPosition({v, node->anchoredPosition().y}); }, x, duration);
}

TweenHandle AnchorMoveY(Node* node, float y, float duration) {
  if (!Usable(node, "AnchorMoveY")) return {};
  return OnNode<float>(
      node, [node] { return node->anchoredPosition().y; },
      [node](float v) { node->SetAnchoredPosition({node->anchoredPosition().x, v}); }, y, duration);
}

TweenHandle Rotate(Node* node, Vec3 eulerEnd, float duration) {
  if (!Usable(node, "Rotate")) return {};
  return OnNode<Vec3>(node, [node] { return node->localEulerAngles(); },
                      [node](Vec3 v) { node->SetLocalEulerAngles(v); }, eulerEnd, duration);
}

TweenHandle Scale(Node* node, float uniformEnd, float duration) {
  // The null check is left to the Vec3 overload, so a missing node is warned about once.
  return Scale(node, Vec3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

TweenHandle Scale(Node* node, Vec3 scaleEnd, float duration) {
  if (!Usable(node, "Scale")) return {};
  return OnNode<Vec3>(node, [node] { return node->localScale(); }, [node](Vec3 v) { node->SetLocalScale(v); },
                      scaleEnd, duration);
}

TweenHandle SizeDelta(Node* node, Vec2 sizeDeltaEnd, float duration) {
  if (!Usable(node, "SizeDelta")) return {};
  return OnNode<Vec2>(node, [node] { return node->sizeDelta(); }, [node](Vec2 v) { node->SetSizeDelta(v); },
                      sizeDeltaEnd, duration);
}

// ---- paths ---------------------------------------------------------------------------------

Vec3 PathPolyline::At(float fraction) const {
  if (points.empty()) return {};
  // Written as a negated comparison so that NaN also ends up at the first point.
  if (!(fraction > 0) || points.size() == 1) return points.front();
  if (fraction >= 1) return points.back();
  // Works in distance, not in vertex index, so equal steps of fraction cover equal lengths however
  // unevenly the vertices lie. With lengths 0, 3, 7 and a total of 7, fraction 0.5 wants 3.5: i
  // becomes 2, the piece is 4 long and f is 0.125.
  const float want = fraction * Total();
  // First vertex at or past the wanted length; the piece before it holds the point.
  const size_t i = std::lower_bound(lengths.begin(), lengths.end(), want) - lengths.begin();
  // Reached when all points coincide: the wanted length is then 0 and the first entry already
  // satisfies it.
  if (i == 0) return points.front();
  if (i >= points.size()) return points.back();
  const float piece = lengths[i] - lengths[i - 1];
  const float f = piece > 0 ? (want - lengths[i - 1]) / piece : 1.0f;
  return Lerp(points[i - 1], points[i], f);
}

// Samples a curve through all control points and records the distance travelled up to each sample.
// points and lengths stay the same size, which At relies on. Three control points with 4
// subdivisions give 1 + 2 * 4 = 9 samples; a single control point gives one sample of length 0.
PathPolyline BuildCatmullRom(const std::vector<Vec3>& p, int subdivisions) {
  PathPolyline out;
  if (p.empty()) return out;
  subdivisions = std::max(subdivisions, 1);
  out.points.push_back(p.front());
  out.lengths.push_back(0);
  const size_t n = p.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    // Uniform Catmull-Rom (tension 1/2); the ends get mirrored ghost points so the curve
    // leaves the first point and reaches the last one heading along the first/last segment.
    const Vec3 p1 = p[i], p2 = p[i + 1];
    // For a lone segment from 0 to 10 the ghosts are p0 = -10 and p3 = 20, evenly spaced, so the
    // curve is a straight line.
    const Vec3 p0 = i > 0 ? p[i - 1] : p1 * 2 - p2;
    const Vec3 p3 = i + 2 < n ? p[i + 2] : p2 * 2 - p1;
    for (int k = 1; k <= subdivisions; ++k) {
      Vec3 q;
      if (k == subdivisions) {
        q = p2;  // land on the control point exactly
      } else {
        const float t = static_cast<float>(k) / subdivisions, t2 = t * t, t3 = t2 * t;
        q = (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
      }
      // The length must be added before the point, while points.back() is still the previous
      // sample.
      out.lengths.push_back(out.lengths.back() + (q - out.points.back()).Length());
      out.points.push_back(q);
    }
  }
  return out;
}

TweenHandle PathMove(Node* node, std::vector<Vec3> points, float duration, bool local, int subdivisionsPerSegment) {
  if (!Usable(node, "PathMove")) return {};
  // Only a warning: the control list then holds just the node's own position, and At returns that
  // single point for every t.
  if (points.empty()) log::Warn("PathMove on '{}' has no points: the node stays", node->Path());
  struct State {
    std::vector<Vec3> points;
    int subdivisions;
    bool built = false;
    PathPolyline path;
  };
  auto state = std::make_shared<State>(State{std::move(points), subdivisionsPerSegment});
  return Virtual(node->world(), 0, 1, duration,
                 [node, local, state](float t) {
                   if (!state->built) {  // first call = the start: the curve begins where the node is
                     std::vector<Vec3> control;
                     control.reserve(state->points.size() + 1);
                     control.push_back(local ? node->localPosition() : node->WorldPosition());
                     control.insert(control.end(), state->points.begin(), state->points.end());
                     state->path = BuildCatmullRom(control, state->subdivisions);
                     // The control points are needed only to build the path, so they are released
                     // early.
                     state->points.clear();
                     state->built = true;
                   }
                   const Vec3 p = state->path.At(t);
                   if (local) node->SetLocalPosition(p);
                   else node->SetWorldPosition(p);
                 })
      .SetTarget(node);
}

// ---- springs and shakes --------------------------------------------------------------------

TweenHandle PunchPosition(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  // The check must come before Punch, since Offset calls node->world() on the pointer directly.
  if (!Usable(node, "PunchPosition")) return {};
  return Punch(node, Prop::Position, punch, duration, vibrato, elasticity);
}
TweenHandle PunchScale(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!Usable(node, "PunchScale")) return {};
  return Punch(node, Prop::Scale, punch, duration, vibrato, elasticity);
}
TweenHandle PunchRotation(Node* node, Vec3 punchDegrees, float duration, int vibrato, float elasticity) {
  if (!Usable(node, "PunchRotation")) return {};
  return Punch(node, Prop::Rotation, punchDegrees, duration, vibrato, elasticity);
}
TweenHandle ShakePosition(Node* node, float duration, Vec3 strength, int vibrato) {
  if (!Usable(node, "ShakePosition")) return {};
  return Shake(node, Prop::Position, duration, strength, vibrato);
}
TweenHandle ShakeRotation(Node* node, float duration, Vec3 strengthDegrees, int vibrato) {
  if (!Usable(node, "ShakeRotation")) return {};
  return Shake(node, Prop::Rotation, duration, strengthDegrees, vibrato);
}
// Strength applies to each axis separately, so a zero component leaves that axis still.
TweenHandle ShakeScale(Node* node, float duration, Vec3 strength, int vibrato) {
  if (!Usable(node, "ShakeScale")) return {};
  return Shake(node, Prop::Scale, duration, strength, vibrato);
}

}  // namespace engine

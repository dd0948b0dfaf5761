/*
 * Turns keyframes into a pose: time is folded into the animation's length, each timeline finds the
 * keys around it, a curve shapes the progress between them, and the result goes to one property of
 * a bone or slot. Finish must run once the timelines are built, because time folding needs its
 * duration and crossfades ask its key bits. The anim helpers keep no state of their own;
 * Animation::Apply uses them at full strength, AnimationState with partial blending.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/AnimationApply.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

// Clamped x values keep x from running backwards along the curve, which the bracket search in
// Apply depends on. The y values stay free, so a curve may overshoot 0 or 1.
Curve Curve::Bezier(float cx1, float cy1, float cx2, float cy2) {
  Curve c;
  c.type = Type::Bezier;
  c.cx1 = std::clamp(cx1, 0.0f, 1.0f);
  c.cy1 = cy1;
  c.cx2 = std::clamp(cx2, 0.0f, 1.0f);
  c.cy2 = cy2;
  return c;
}

namespace {
// One coordinate of the cubic with end points 0 and 1 and inner control values p1, p2.
inline float Cubic(float u, float p1, float p2) {
  const float iu = 1 - u;
  return 3 * iu * iu * u * p1 + 3 * iu * u * u * p2 + u * u * u;
}
inline float CubicSlope(float u, float p1, float p2) {
  const float iu = 1 - u;
  return 3 * iu * iu * p1 + 6 * iu * u * (p2 - p1) + 3 * u * u * (1 - p2);
}
}  // namespace

float Curve::Apply(float t) const {
  switch (type) {
    case Type::Linear: return t;
    case Type::Stepped: return 0;
    case Type::Bezier: break;
  }
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Find the curve parameter whose x is t: Newton steps, kept inside a shrinking bracket so a
  // flat stretch of the curve cannot throw them out (then it bisects).
  float lo = 0, hi = 1, u = t;
  for (int i = 0; i < 24; ++i) {
    const float f = Cubic(u, cx1, cx2) - t;
    if (std::fabs(f) < 1e-6f) break;
    // x never falls as u grows, so the sign of the error tells which side the answer is on. With
    // cx1 = cx2 = 0.5 and t = 0.25, the guess u = 0.25 gives x = 0.297, hi becomes 0.25, and the
    // slope 0.9375 moves u to 0.2.
    if (f < 0) lo = u;
    else hi = u;
    const float d = CubicSlope(u, cx1, cx2);
    // A slope near zero yields -1, which lies below any lo and so forces the bisection on the next
    // line.
    float next = d > 1e-6f ? u - f / d : -1;
    if (next <= lo || next >= hi) next = 0.5f * (lo + hi);
    u = next;
  }
  return Cubic(u, cy1, cy2);
}

bool Timeline::Sample(float time, float out[4], int* name) const {
  if (keys.empty() || time < keys.front().time) return false;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  // The early return ensures that a key lies before the one upper_bound found. When keys share a
  // time the last of them wins, so b.time - a.time below is never zero.
  const Key& a = *(it - 1);
  if (kind == Kind::Attachment) {
    *name = a.name;
    return true;
  }
  if (it == keys.end() || a.curve.type == Curve::Type::Stepped) {
    std::copy(a.v, a.v + 4, out);
    return true;
  }
  const Key& b = *it;  // a.time <= time < b.time
  // Linear keys of 10 at 1 s and 30 at 3 s give p = 0.25 and a value of 15 at 1.5 s. Rotations are
  // plain numbers here too: keys of 0 and 350 degrees sweep through all 350.
  const float p = a.curve.Apply((time - a.time) / (b.time - a.time));
  for (int i = 0; i < 4; ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * p;
  return true;
}

const DrawOrderTimeline::Key* DrawOrderTimeline::Sample(float time) const {
  if (keys.empty() || time < keys.front().time) return nullptr;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  return &*(it - 1);
}

bool DrawOrderTimeline::Write(const Key* key, std::vector<int>& drawOrder) {
  if (!key || key->order.empty()) {
    for (size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = static_cast<int>(i);
    return true;
  }
  if (key->order.size() != drawOrder.size()) return false;
  std::copy(key->order.begin(), key->order.end(), drawOrder.begin());
  return true;
}

// Moved slots are placed first and the rest fill the gaps. With four slots and slot 0 moved by 2,
// out becomes -1, -1, 0, -1; slots 1, 2 and 3 then take the free places, giving 1, 2, 0, 3.
bool DrawOrderTimeline::Resolve(int slotCount, std::vector<std::pair<int, int>> offsets, std::vector<int>* order,
                                std::string* why) {
  const size_t n = static_cast<size_t>(std::max(0, slotCount));
  // Sorting puts repeated slots side by side, so comparing neighbours finds them.
  std::sort(offsets.begin(), offsets.end());
  std::vector<int> out(n, -1);
  for (size_t i = 0; i < offsets.size(); ++i) {
    const auto [slot, offset] = offsets[i];
    if (i > 0 && offsets[i - 1].first == slot) {
      *why = "slot " + std::to_string(slot) + " is listed twice";
      return false;
    }
    const long to = static_cast<long>(slot) + offset;
    if (slot < 0 || slot >= slotCount || to < 0 || to >= slotCount) {
      *why = "slot " + std::to_string(slot) + " moved by " + std::to_string(offset) + " leaves 0.." +
             std::to_string(slotCount - 1);
      return false;
    }
    if (out[static_cast<size_t>(to)] >= 0) {
      *why = "slots " + std::to_string(out[static_cast<size_t>(to)]) + " and " + std::to_string(slot) +
             " both land on place " + std::to_string(to);
      return false;
    }
    out[static_cast<size_t>(to)] = slot;
  }
  // The unmoved slots fill the free places in their setup order.
  std::vector<bool> moved(n, false);
  for (const auto& o : offsets) moved[static_cast<size_t>(o.first)] = true;
  size_t next = 0;
  // Each moved slot took a different place, so as many places are free as slots are unmoved, and
  // next cannot run past the end of moved.
  for (size_t place = 0; place < n; ++place) {
    if (out[place] >= 0) continue;
    while (moved[next]) ++next;
    out[place] = static_cast<int>(next++);
  }
  *order = std::move(out);
  return true;
}

// Rebuilds everything from zero, so it can run again after an edit. A timeline whose target is out
// of range still counts towards the duration but sets no bit.
void Animation::Finish(int boneCount, int slotCount) {
  duration = 0;
  boneKeys.assign(static_cast<size_t>(std::max(0, boneCount)), 0);
  slotKeys.assign(static_cast<size_t>(std::max(0, slotCount)), 0);
  for (const Timeline& t : timelines) {
    if (!t.keys.empty()) duration = std::max(duration, t.keys.back().time);
    if (t.IsBoneTimeline()) {
      if (t.target >= 0 && t.target < boneCount) boneKeys[static_cast<size_t>(t.target)] |= anim::KeyBit(t.kind);
    } else if (t.target >= 0 && t.target < slotCount) {
      slotKeys[static_cast<size_t>(t.target)] |= anim::KeyBit(t.kind);
    }
  }
  if (!drawOrder.empty()) duration = std::max(duration, drawOrder.keys.back().time);
}

float Animation::LocalTime(float time, bool loop) const {
  if (duration <= 0) return 0;
  if (loop) {
    const float t = std::fmod(time, duration);
    // fmod keeps the sign of time: -0.5 in a 2 s loop stays -0.5 and becomes 1.5 here. A looped
    // time equal to the duration gives 0, the first frame, whereas the clamp below keeps the last.
    return t < 0 ? t + duration : t;
  }
  return std::clamp(time, 0.0f, duration);
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop) const {
  const float t = LocalTime(time, loop);
  for (const Timeline& tl : timelines) {
    // ApplyTimeline writes nothing before the first key, so without this reset the property would
    // keep a value from an earlier pose.
    anim::ResetProperty(skeleton, tl.kind, tl.target);
    anim::ApplyTimeline(skeleton, tl, t, 1);
  }
  if (!drawOrder.empty()) DrawOrderTimeline::Write(drawOrder.Sample(t), skeleton.drawOrder());
}

namespace anim {

uint8_t KeyBit(Timeline::Kind kind) {
  switch (kind) {
    case Timeline::Kind::Rotate: return kKeysRotate;
    case Timeline::Kind::Translate: return kKeysTranslate;
    case Timeline::Kind::Scale: return kKeysScale;
    case Timeline::Kind::Attachment: return kKeysAttachment;
    case Timeline::Kind::Color: return kKeysColor;
  }
  return 0;
}

// Relies on the bone kinds coming first in the enum, as do the other tests against Scale.
bool Keys(const Animation& a, Timeline::Kind kind, int target) {
  return kind <= Timeline::Kind::Scale ? a.KeysBone(target, KeyBit(kind)) : a.KeysSlot(target, KeyBit(kind));
}

namespace {
// The signed difference b - a folded into -180..180, so a blend turns the short way round.
inline float AngleDelta(float a, float b) {
  // From 170 to -170 the difference is -340, which becomes +20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  else if (d < -180) d += 360;
  return d;
}
}  // namespace

// A target the skeleton does not have is ignored here, whereas ReadProperty and BlendProperty
// index without a check.
void ResetProperty(Skeleton& sk, Timeline::Kind kind, int target) {
  if (kind <= Timeline::Kind::Scale) {
    if (target < 0 || target >= static_cast<int>(sk.bones().size())) return;
    Bone& b = sk.bones()[static_cast<size_t>(target)];
    switch (kind) {
      case Timeline::Kind::Rotate: b.rotation = b.data->rotation; break;
      case Timeline::Kind::Translate: b.x = b.data->x; b.y = b.data->y; break;
      default: b.scaleX = b.data->scaleX; b.scaleY = b.data->scaleY; break;
    }
    return;
  }
  if (target < 0 || target >= static_cast<int>(sk.slots().size())) return;
  Slot& s = sk.slots()[static_cast<size_t>(target)];
  if (kind == Timeline::Kind::Color) s.color = s.data->color;
  else sk.SetAttachment(target, s.data->attachment);
}

// Writes only the components the kind uses: one for rotation, two for translation and scale, four
// for colour.
void ReadProperty(const Skeleton& sk, Timeline::Kind kind, int target, float v[4], int* name) {
  if (kind <= Timeline::Kind::Scale) {
    const Bone& b = sk.bones()[static_cast<size_t>(target)];
    switch (kind) {
      case Timeline::Kind::Rotate: v[0] = b.rotation; break;
      case Timeline::Kind::Translate: v[0] = b.x; v[1] = b.y; break;
      default: v[0] = b.scaleX; v[1] = b.scaleY; break;
    }
    return;
  }
  const Slot& s = sk.slots()[static_cast<size_t>(target)];
  if (kind == Timeline::Kind::Color) {
    v[0] = s.color.r;
    v[1] = s.color.g;
    v[2] = s.color.b;
    v[3] = s.color.a;
  } else {
    *name = s.attachmentName;
  }
}

void BlendProperty(Skeleton& sk, Timeline::Kind kind, int target, const float v[4], int name, float alpha) {
  if (kind <= Timeline::Kind::Scale) {
    Bone& b = sk.bones()[static_cast<size_t>(target)];
    switch (kind) {
      case Timeline::Kind::Rotate:
        // At full strength the angle is stored as given, without folding. Halfway from 0 to 350
        // the delta is -10, giving -5.
        b.rotation = alpha >= 1 ? v[0] : b.rotation + AngleDelta(b.rotation, v[0]) * alpha;
        break;
      case Timeline::Kind::Translate:
        b.x = alpha >= 1 ? v[0] : b.x + (v[0] - b.x) * alpha;
        b.y = alpha >= 1 ? v[1] : b.y + (v[1] - b.y) * alpha;
        break;
      default:
        b.scaleX = alpha >= 1 ? v[0] : b.scaleX + (v[0] - b.scaleX) * alpha;
        b.scaleY = alpha >= 1 ? v[1] : b.scaleY + (v[1] - b.scaleY) * alpha;
        break;
    }
    return;
  }
  Slot& s = sk.slots()[static_cast<size_t>(target)];
  if (kind == Timeline::Kind::Color) {
    s.color = alpha >= 1 ? Color{v[0], v[1], v[2], v[3]} : Lerp(s.color, Color{v[0], v[1], v[2], v[3]}, alpha);
  } else {
    sk.SetAttachment(target, name);  // attachments switch, they do not blend
  }
}

bool ApplyTimeline(Skeleton& sk, const Timeline& tl, float time, float alpha) {
  float v[4];
  int name = skel::kNoName;
  if (!tl.Sample(time, v, &name)) return false;
  const bool bone = tl.IsBoneTimeline();
  // The setup lookup and BlendProperty index directly, so both ends of the range are checked
  // before either runs.
  if (bone ? tl.target >= static_cast<int>(sk.bones().size()) : tl.target >= static_cast<int>(sk.slots().size()))
    return false;
  if (tl.target < 0) return false;
  // Bone keys are relative to the setup pose; turn them into absolute local values.
  if (bone) {
    // Rotation and translation are added, scale is multiplied: a scale key of 0.5 on a setup scale
    // of 2 gives 1. Slot values are used as they are.
    const BoneData& d = *sk.bones()[static_cast<size_t>(tl.target)].data;
    switch (tl.kind) {
      case Timeline::Kind::Rotate: v[0] += d.rotation; break;
      case Timeline::Kind::Translate: v[0] += d.x; v[1] += d.y; break;
      default: v[0] *= d.scaleX; v[1] *= d.scaleY; break;
    }
  }
  BlendProperty(sk, tl.kind, tl.target, v, name, alpha);
  return true;
}

}  // namespace anim
}  // namespace engine

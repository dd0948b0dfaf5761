#pragma once
// Internal helpers shared by Animation and AnimationState: reading, resetting and blending the
// one skeleton property a timeline addresses.
#include <cstdint>

#include "engine/skeleton/Animation.h"

namespace engine {
class Skeleton;
namespace anim {

uint8_t KeyBit(Timeline::Kind kind);
bool Keys(const Animation& a, Timeline::Kind kind, int target);
// Back to the setup value (the setup attachment, through the current skin).
void ResetProperty(Skeleton& sk, Timeline::Kind kind, int target);
void ReadProperty(const Skeleton& sk, Timeline::Kind kind, int target, float v[4], int* name);
// Moves the property `alpha` of the way to the absolute value v (rotations the short way).
void BlendProperty(Skeleton& sk, Timeline::Kind kind, int target, const float v[4], int name, float alpha);
// Samples the timeline at `time` and blends it in; false before its first key.
bool ApplyTimeline(Skeleton& sk, const Timeline& tl, float time, float alpha);

}  // namespace anim
}  // namespace engine

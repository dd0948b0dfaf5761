// Skeleton text (bones, slots, skins and the animation tracks) against the packaged atlas,
// then every animation applied at a few times, looped and held, as the doll plays them.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  static const std::shared_ptr<const engine::AtlasData> atlas =
      engine::AtlasData::LoadFile(fuzzsupport::DataDir() + "/Doll/doll.atlas.json");
  auto parsed = engine::SkeletonData::Parse(fuzzsupport::Text(data, size), "fuzz", atlas);
  if (!parsed) return 0;
  engine::Skeleton skeleton(parsed);
  if (parsed->defaultSkin) skeleton.SetSkin(parsed->defaultSkin);
  for (const engine::Animation& a : parsed->animations) {
    for (float t : {0.0f, 0.37f, a.duration * 0.5f, a.duration, a.duration + 1.0f, -1.0f}) {
      a.Apply(skeleton, t, true);
      a.Apply(skeleton, t, false);
      skeleton.UpdateWorldTransform();
    }
  }
  return 0;
}

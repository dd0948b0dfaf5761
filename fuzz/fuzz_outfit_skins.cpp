// An outfit string worn on the packaged doll: each entry looked up as a skin and added into
// one combined skin, as the doll does when a look is put on.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Skin.h"
#include "game/character/OutfitRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  static const std::shared_ptr<engine::SkeletonData> doll =
      engine::SkeletonData::LoadFile(fuzzsupport::DataDir() + "/Doll/doll.skel.json");
  if (!doll) __builtin_trap();  // the packaged doll must load: the data folder is wrong
  static engine::Skeleton skeleton(doll);
  static engine::Skin combined("combined");
  combined.Clear();
  for (const std::string& entry : SimpleDoll::OutfitRules::Split(std::string(fuzzsupport::Text(data, size))))
    if (const engine::Skin* s = doll->FindSkin(entry)) combined.AddSkin(*s);
  skeleton.SetSkin(&combined);
  skeleton.SetSlotsToSetupPose();
  skeleton.UpdateWorldTransform();
  return 0;
}

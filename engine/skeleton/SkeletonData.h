#pragma once
// Everything a skeleton file describes, shared read-only by every instance: bones, slots, skins
// with their attachments, animations, and the atlas the attachments are cut from.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skin.h"

namespace engine {

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;  // always lower than index
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int index = 0;  // also the setup draw order
  int bone = 0;
  int attachment = skel::kNoName;  // setup attachment name
  Color color;
};

class SkeletonData {
 public:
  // Reads a skeleton file and the atlas it names (beside it); page pictures go through `loader`.
  // Null, with a log line, when the file is missing or malformed. Bad items inside a readable
  // file (a missing parent, an unknown bone or slot, a missing region) are logged and skipped.
  static std::shared_ptr<SkeletonData> LoadFile(const std::string& path, const TextureLoader& loader = {});
  // Parses skeleton text against an atlas already loaded (null: attachments draw untextured).
  // `source` names the text in log lines.
  static std::shared_ptr<SkeletonData> Parse(std::string_view json, const std::string& source,
                                             std::shared_ptr<const AtlasData> atlas);

  std::string name;
  std::string source;
  std::shared_ptr<const AtlasData> atlas;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::unique_ptr<Skin>> skins;
  const Skin* defaultSkin = nullptr;  // the skin named "default", if any
  std::vector<Animation> animations;

  int FindBoneIndex(std::string_view name) const { return Lookup(boneIndex_, name); }
  int FindSlotIndex(std::string_view name) const { return Lookup(slotIndex_, name); }
  const BoneData* FindBone(std::string_view name) const {
    const int i = FindBoneIndex(name);
    return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
  }
  const SlotData* FindSlot(std::string_view name) const {
    const int i = FindSlotIndex(name);
    return i < 0 ? nullptr : &slots[static_cast<size_t>(i)];
  }
  const Skin* FindSkin(std::string_view name) const {
    const int i = Lookup(skinIndex_, name);
    return i < 0 ? nullptr : skins[static_cast<size_t>(i)].get();
  }
  const Animation* FindAnimation(std::string_view name) const {
    const int i = Lookup(animationIndex_, name);
    return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
  }

  // Building by hand (tests, tools, generated content). Each returns the new item's index, or -1
  // (logged) for a duplicate name or an unknown parent or bone.
  int AddBone(BoneData bone, std::string_view parent = {});
  int AddSlot(SlotData slot, std::string_view bone, std::string_view setupAttachment = {});
  // A new attachment owned by the data (stable address), not yet filed in any skin.
  Attachment* NewAttachment(Attachment a);
  // A new empty skin owned by the data (the one named "default" becomes the fallback skin).
  Skin* AddSkin(std::string name);
  // Adds (or replaces) an animation; Finish() is called for it.
  const Animation* AddAnimation(Animation a);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, int, Hash, std::equal_to<>>;
  static int Lookup(const Index& index, std::string_view name) {
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
  }
  friend class SkeletonLoader;
  Index boneIndex_, slotIndex_, skinIndex_, animationIndex_;
  std::deque<Attachment> attachments_;  // a deque keeps addresses stable as it grows
};

}  // namespace engine

#pragma once
// One posed instance of a SkeletonData: bone transforms, slot colours and attachments, the active
// skin and the draw order. Animations write the local bone values; UpdateWorldTransform() turns
// them into skeleton-space matrices.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;
  // Local pose (the setup values until something poses the bone).
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  // Skeleton space <- bone space, valid after UpdateWorldTransform().
  Affine2D world;

  void SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
  }
  Vec2 WorldPosition() const { return {world.tx, world.ty}; }
  // World rotation of the bone's x axis, degrees.
  float WorldRotation() const { return std::atan2(world.c, world.a) / kDeg2Rad; }
};

struct Slot {
  const SlotData* data = nullptr;
  Color color;
  int attachmentName = skel::kNoName;     // what the slot asks for
  const Attachment* attachment = nullptr;  // what it found (skin, then default skin)
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

  // ---- placement of the whole skeleton (applied above the root bones) ------------------
  float x = 0, y = 0;
  float scaleX = 1, scaleY = 1;  // a negative scaleX mirrors
  Color color;                   // multiplies every slot
  void SetFlipX(bool flip) { scaleX = flip ? -std::abs(scaleX) : std::abs(scaleX); }
  bool FlipX() const { return scaleX < 0; }

  void UpdateWorldTransform();
  void SetBonesToSetupPose();
  // Setup colour, setup attachment (through the current skin) and setup draw order.
  void SetSlotsToSetupPose();
  void SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
  }

  // ---- skins -----------------------------------------------------------------------------
  // Makes `skin` (not owned; it must outlive its use here) the active skin and re-resolves every
  // slot's attachment: the new skin's entries show, a name the skin lacks falls back to the data's
  // default skin. Call again after changing the skin's contents. Null leaves only the default skin.
  void SetSkin(const Skin* skin);
  // By name in the data; false (and no change) when there is no such skin.
  bool SetSkin(std::string_view name);
  const Skin* skin() const { return skin_; }
  // What (slot, name) resolves to: the active skin first, then the default skin.
  const Attachment* GetAttachment(int slotIndex, int nameId) const;
  const Attachment* GetAttachment(int slotIndex, std::string_view name) const {
    return GetAttachment(slotIndex, skel::FindName(name));
  }
  // Asks the slot for the named attachment (kNoName or "" hides it).
  void SetAttachment(int slotIndex, int nameId);
  void SetAttachment(int slotIndex, std::string_view name) {
    SetAttachment(slotIndex, name.empty() ? skel::kNoName : skel::InternName(name));
  }

  // ---- lookups ---------------------------------------------------------------------------
  Bone* FindBone(std::string_view name) { return At(bones_, data_->FindBoneIndex(name)); }
  Slot* FindSlot(std::string_view name) { return At(slots_, data_->FindSlotIndex(name)); }
  int FindBoneIndex(std::string_view name) const { return data_->FindBoneIndex(name); }
  int FindSlotIndex(std::string_view name) const { return data_->FindSlotIndex(name); }

  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  // Slot indices, back to front.
  std::vector<int>& drawOrder() { return drawOrder_; }
  const std::vector<int>& drawOrder() const { return drawOrder_; }

  // Axis-aligned box around every visible attachment of the current world transforms, in
  // skeleton units (the placement above included). Empty (all zero) when nothing shows.
  Rect Bounds() const;

 private:
  template <typename T>
  static T* At(std::vector<T>& v, int i) {
    return i < 0 ? nullptr : &v[static_cast<size_t>(i)];
  }
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  const Skin* skin_ = nullptr;
};

}  // namespace engine

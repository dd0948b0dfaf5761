/*
 * Keeps the pose of one skeleton and computes what is drawn from it. Local bone values become
 * world matrices in UpdateWorldTransform, which must run again after a pose or placement change
 * and before Bounds. Slots remember the name they ask for apart from the attachment found, so a
 * skin change can resolve them again.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/skeleton/SkeletonDraw.h"

namespace engine {

// Null data is replaced by an empty skeleton, so data_ can be used unchecked elsewhere. Bones and
// slots point into it, and the shared pointer keeps it alive.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) data_ = std::make_shared<SkeletonData>();
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].data = &data_->bones[i];
    bones_[i].parent = data_->bones[i].parent;
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  SetToSetupPose();
  UpdateWorldTransform();
}

void Skeleton::UpdateWorldTransform() {
  // Stands in as the parent of root bones, so moving or mirroring the skeleton reaches the
  // children through them.
  const Affine2D placement{scaleX, 0, 0, scaleY, x, y};
  for (Bone& b : bones_) {
    const float r = b.rotation * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    // local = translate * rotate * scale
    const float la = c * b.scaleX, lb = -s * b.scaleY, lc = s * b.scaleX, ld = c * b.scaleY;
    // Parents come first in the array, so theirs is already up to date.
    const Affine2D& p = b.parent >= 0 ? bones_[static_cast<size_t>(b.parent)].world : placement;
    b.world.a = p.a * la + p.b * lc;
    b.world.b = p.a * lb + p.b * ld;
    b.world.c = p.c * la + p.d * lc;
    b.world.d = p.c * lb + p.d * ld;
    // The bone's offset is scaled and turned by its parent: with p.a 2, p.b 0 and p.tx 10, an x of
    // 3 lands at 16.
    b.world.tx = p.a * b.x + p.b * b.y + p.tx;
    b.world.ty = p.c * b.x + p.d * b.y + p.ty;
  }
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones_) b.SetToSetupPose();
}

// The setup draw order is simply the slots' order in the data.
void Skeleton::SetSlotsToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    drawOrder_[i] = static_cast<int>(i);
    s.color = s.data->color;
    s.attachmentName = s.data->attachment;
    s.attachment = GetAttachment(static_cast<int>(i), s.attachmentName);
  }
}

void Skeleton::SetSkin(const Skin* skin) {
  skin_ = skin;
  for (size_t i = 0; i < slots_.size(); ++i)
    slots_[i].attachment = GetAttachment(static_cast<int>(i), slots_[i].attachmentName);
}

bool Skeleton::SetSkin(std::string_view name) {
  const Skin* s = data_->FindSkin(name);
  if (!s) return false;
  SetSkin(s);
  return true;
}

// An entry in the active skin ends the search, whatever attachment it holds. The default skin is
// not searched a second time when it is the active one.
const Attachment* Skeleton::GetAttachment(int slotIndex, int nameId) const {
  if (nameId < 0) return nullptr;
  if (skin_) {
    if (const Skin::Entry* e = skin_->Find(slotIndex, nameId)) return e->attachment;
  }
  if (data_->defaultSkin && data_->defaultSkin != skin_) return data_->defaultSkin->GetAttachment(slotIndex, nameId);
  return nullptr;
}

void Skeleton::SetAttachment(int slotIndex, int nameId) {
  if (slotIndex < 0 || slotIndex >= static_cast<int>(slots_.size())) return;
  Slot& s = slots_[static_cast<size_t>(slotIndex)];
  if (s.attachmentName == nameId) return;  // animations ask every frame; the skin has not changed since
  s.attachmentName = nameId;
  s.attachment = GetAttachment(slotIndex, nameId);
}

namespace {
// Starts inside out, so the first point sets all four sides; if no point is added, minX stays
// above maxX and ToRect returns an empty rectangle.
struct Box {
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = -std::numeric_limits<float>::max(), maxY = maxX;
  void Add(Vec2 p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  Rect ToRect() const { return minX > maxX ? Rect{} : Rect{minX, minY, maxX - minX, maxY - minY}; }
};
}  // namespace

Rect Skeleton::Bounds() const {
  Box box;
  for (int si : drawOrder_) {
    const Slot& s = slots_[static_cast<size_t>(si)];
    const Attachment* a = s.attachment;
    // Slot and attachment alpha multiply, so either one at zero hides the slot and keeps it out of
    // the box.
    if (!a || s.color.a * a->color.a <= 0) continue;
    const Affine2D& bw = bones_[static_cast<size_t>(s.data->bone)].world;
    if (a->type == Attachment::Type::Region) {
      // All four corners are needed, since a rotated rectangle can have its extremes at any of
      // them.
      const Affine2D m = Multiply(bw, a->local);
      const Rect& r = a->rect;
      box.Add(m.Apply({r.x, r.y}));
      box.Add(m.Apply({r.x + r.w, r.y}));
      box.Add(m.Apply({r.x, r.y + r.h}));
      box.Add(m.Apply({r.x + r.w, r.y + r.h}));
    } else {
      for (Vec2 v : a->vertices) box.Add(bw.Apply(v));
    }
  }
  return box.ToRect();
}

}  // namespace engine

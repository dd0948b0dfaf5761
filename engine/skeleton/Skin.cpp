/*
 * Stores attachments in one flat array, with a chain per slot linked through it by index. If slot
 * 2 holds entries 0 and 3, heads_[2] is 0, entries_[0].next is 3 and entries_[3].next is -1.
 * Lookup and filing both walk that chain comparing name ids.
 */
#include "engine/skeleton/Skin.h"

#include <algorithm>

namespace engine {

const Skin::Entry* Skin::Find(int slotIndex, int nameId) const {
  if (slotIndex < 0 || slotIndex >= static_cast<int>(heads_.size()) || nameId < 0) return nullptr;
  for (int i = heads_[static_cast<size_t>(slotIndex)]; i >= 0; i = entries_[static_cast<size_t>(i)].next) {
    const Entry& e = entries_[static_cast<size_t>(i)];
    if (e.name == nameId) return &e;
  }
  return nullptr;
}

void Skin::SetAttachment(int slotIndex, int nameId, const Attachment* attachment) {
  if (slotIndex < 0 || nameId < 0) return;
  const auto slot = static_cast<size_t>(slotIndex);
  if (slot >= heads_.size()) heads_.resize(slot + 1, -1);
  int* link = &heads_[slot];
  while (*link >= 0) {
    Entry& e = entries_[static_cast<size_t>(*link)];
    if (e.name == nameId) {
      e.attachment = attachment;
      return;
    }
    link = &e.next;
  }
  // Appended at the chain's end so a slot's entries keep their filing order.
  *link = static_cast<int>(entries_.size());
  // Must follow the write through `link`, which may point into entries_ and would dangle if
  // push_back reallocated.
  entries_.push_back({slotIndex, nameId, attachment, -1});
}

void Skin::AddSkin(const Skin& other) {
  if (&other == this) return;
  if (heads_.size() < other.heads_.size()) heads_.resize(other.heads_.size(), -1);
  for (const Entry& e : other.entries_) SetAttachment(e.slot, e.name, e.attachment);
}

void Skin::Clear() {
  entries_.clear();
  // The heads index the entries just removed, so they go back to -1.
  std::fill(heads_.begin(), heads_.end(), -1);
}

}  // namespace engine

#pragma once
// A skin: attachments filed by (slot index, attachment name). Skins of the data hold the authored
// attachments; a game builds its own combined skins from them. Storage is flat and reused, so a
// Clear() and a series of AddSkin() calls allocate nothing once the skin has reached its size.
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Names.h"

namespace engine {

class Skin {
 public:
  struct Entry {
    int slot = 0;
    int name = skel::kNoName;  // interned (skel::NameOf gives the text)
    const Attachment* attachment = nullptr;
    int next = -1;  // next entry of the same slot
  };

  explicit Skin(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Files `attachment` (not owned; it must outlive the skin) under (slot, name), replacing an
  // entry already there. A null attachment is filed too and hides the slot's attachment.
  void SetAttachment(int slotIndex, std::string_view name, const Attachment* attachment) {
    SetAttachment(slotIndex, skel::InternName(name), attachment);
  }
  void SetAttachment(int slotIndex, int nameId, const Attachment* attachment);
  // Null when the skin has no entry for (slot, name).
  const Attachment* GetAttachment(int slotIndex, std::string_view name) const {
    return GetAttachment(slotIndex, skel::FindName(name));
  }
  const Attachment* GetAttachment(int slotIndex, int nameId) const {
    const Entry* e = Find(slotIndex, nameId);
    return e ? e->attachment : nullptr;
  }
  // The entry itself, to tell "no entry" from "an entry that hides".
  const Entry* Find(int slotIndex, int nameId) const;

  // Copies every entry of `other` into this skin; other's entries win for the same slot and name.
  void AddSkin(const Skin& other);
  // Removes every entry (keeps the storage).
  void Clear();

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Entries in the order they were first filed.
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::string name_;
  std::vector<Entry> entries_;
  std::vector<int> heads_;  // per slot index: first entry, or -1
};

}  // namespace engine

/*
 * Keeps shared textures by key and never stores a null one, which lets the walks below dereference
 * each entry unchecked.
 */
#include "engine/assets/TextureCache.h"

namespace engine {

TexturePtr TextureCache::Find(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

void TextureCache::Put(const std::string& key, TexturePtr texture) {
  if (!texture) {
    entries_.erase(key);
    return;
  }
  entries_[key] = std::move(texture);
}

bool TextureCache::Remove(const std::string& key) { return entries_.erase(key) > 0; }

size_t TextureCache::ReleaseUnused() {
  size_t dropped = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A count of 1 means the map's own pointer is the last. erase returns the following iterator,
    // so the walk never steps from a removed entry.
    if (it->second.use_count() == 1) {
      it = entries_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

size_t TextureCache::Bytes() const {
  size_t total = 0;
  for (auto& [key, tex] : entries_) total += static_cast<size_t>(tex->Width()) * tex->Height() * 4;
  return total;
}

}  // namespace engine

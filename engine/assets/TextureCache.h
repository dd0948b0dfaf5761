#pragma once
// Textures kept by name with shared ownership. The cache is one more owner: whatever a sprite,
// an image or a caller still holds stays; ReleaseUnused drops the entries nobody else holds.
// Main thread only.
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
 public:
  TexturePtr Find(const std::string& key) const;
  // Replaces an entry of the same key (the old texture lives on with its other owners).
  void Put(const std::string& key, TexturePtr texture);
  bool Remove(const std::string& key);
  void Clear() { entries_.clear(); }

  // Drops every entry whose only owner is the cache; returns how many went.
  size_t ReleaseUnused();

  size_t Size() const { return entries_.size(); }
  // Pixel memory of the cached textures, at 4 bytes a pixel.
  size_t Bytes() const;

 private:
  std::unordered_map<std::string, TexturePtr> entries_;
};

}  // namespace engine

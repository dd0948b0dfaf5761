#pragma once
// A texture atlas: pages (PNG files beside the atlas file) and named rectangles cut from them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// Loads a page picture; may return null (no renderer, a missing file): the atlas still knows every
// rectangle, so posing and draw-list building work without pixels.
using TextureLoader = std::function<TexturePtr(const std::string& path)>;

struct AtlasPage {
  std::string file;  // as written in the atlas
  std::string path;  // resolved beside the atlas file
  int width = 0, height = 0;
  TexturePtr texture;
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  Rect rect;  // page pixels, y down from the page's top-left
  // The same rectangle as 0..1 texture coordinates of its page (u right, v down).
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class AtlasData {
 public:
  // Reads `<dir>/<name>.atlas.json`; null (with a log line) when it is missing or malformed.
  static std::shared_ptr<AtlasData> LoadFile(const std::string& path, const TextureLoader& loader = {});
  // Parses atlas text; page files resolve against `dir`. `source` names the text in log lines.
  static std::shared_ptr<AtlasData> Parse(std::string_view json, const std::string& source,
                                          const std::string& dir, const TextureLoader& loader = {});

  const AtlasRegion* FindRegion(std::string_view name) const;
  const AtlasPage* Page(int i) const {
    return i >= 0 && i < static_cast<int>(pages.size()) ? &pages[static_cast<size_t>(i)] : nullptr;
  }

  std::string source;
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> byName_;
};

// Whole file as text; false (text untouched) when it cannot be read.
bool ReadTextFile(const std::string& path, std::string* out);

}  // namespace engine

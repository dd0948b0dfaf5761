/*
 * Turns atlas JSON into pages with their textures and named rectangles, and finds rectangles by
 * name. LoadFile reads the text and hands it to Parse, which fills the pages first because a
 * region is checked against, and scaled by, the size of its page. A bad page rejects the whole
 * atlas, while a bad region is logged and left out.
 */
#include "engine/skeleton/Atlas.h"

#include <cmath>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// An empty file counts as success: inserting nothing sets the fail bit of the string stream, and
// the test below looks at the file stream.
bool ReadTextFile(const std::string& path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  if (f.bad()) return false;
  *out = ss.str();
  return true;
}

// "a/b.json" gives "a", and a bare "b.json" gives ".", so that dir + "/" + file stays a relative
// path.
static std::string DirOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::shared_ptr<AtlasData> AtlasData::LoadFile(const std::string& path, const TextureLoader& loader) {
  std::string text;
  if (!ReadTextFile(path, &text)) {
    log::Error("atlas {}: cannot read the file", path);
    return nullptr;
  }
  return Parse(text, path, DirOf(path), loader);
}

// On false `out` keeps its value, which lets a caller preset a default. Fractions are cut toward
// zero: 12.7 gives 12.
static bool ReadInt(const json& o, const char* key, int* out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return false;
  // A damaged file may hold any number: out-of-range ones are refused, not converted (a double
  // outside int's range has no defined conversion).
  const double d = it->get<double>();
  // The limit also keeps sums of two such values inside int: 1e9 + 1e9 is below 2147483647, which
  // x + w in Parse relies on.
  if (!std::isfinite(d) || d < -1e9 || d > 1e9) return false;
  *out = it->is_number_float() ? static_cast<int>(d) : static_cast<int>(it->get<int64_t>());
  return true;
}

std::shared_ptr<AtlasData> AtlasData::Parse(std::string_view text, const std::string& source, const std::string& dir,
                                            const TextureLoader& loader) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    log::Error("atlas {}: not valid JSON: {}", source, e.what());
    return nullptr;
  }
  if (!root.is_object() || !root.contains("pages") || !root["pages"].is_array() || !root.contains("regions") ||
      !root["regions"].is_object()) {
    log::Error("atlas {}: expected an object with a \"pages\" array and a \"regions\" object", source);
    return nullptr;
  }
  auto atlas = std::make_shared<AtlasData>();
  atlas->source = source;
  for (const json& p : root["pages"]) {
    AtlasPage page;
    if (!p.is_object() || !p.contains("file") || !p["file"].is_string() || !ReadInt(p, "width", &page.width) ||
        !ReadInt(p, "height", &page.height) || page.width <= 0 || page.height <= 0) {
      log::Error("atlas {}: page {} needs \"file\", \"width\" and \"height\"", source, atlas->pages.size());
      return nullptr;  // region page indices would shift: the atlas cannot be trusted
    }
    page.file = p["file"].get<std::string>();
    page.path = dir + "/" + page.file;
    if (loader) {
      page.texture = loader(page.path);
      if (!page.texture) log::Warn("atlas {}: page {} did not load; drawing it untextured", source, page.path);
    }
    atlas->pages.push_back(std::move(page));
  }
  // A json object iterates in key order, so regions end up sorted by name and not in file order.
  for (auto it = root["regions"].begin(); it != root["regions"].end(); ++it) {
    const json& r = it.value();
    AtlasRegion region;
    region.name = it.key();
    int x = 0, y = 0, w = 0, h = 0;
    if (!r.is_object() || !ReadInt(r, "x", &x) || !ReadInt(r, "y", &y) || !ReadInt(r, "w", &w) ||
        !ReadInt(r, "h", &h) || w <= 0 || h <= 0) {
      log::Error("atlas {}: region '{}' needs x, y, w, h (w, h > 0); skipped", source, region.name);
      continue;
    }
    // The result is ignored on purpose: without a usable "page" the region stays on page 0.
    ReadInt(r, "page", &region.page);
    const AtlasPage* page = atlas->Page(region.page);
    if (!page) {
      log::Error("atlas {}: region '{}' is on page {}, which does not exist; skipped", source, region.name,
                 region.page);
      continue;
    }
    if (x < 0 || y < 0 || x + w > page->width || y + h > page->height)
      log::Warn("atlas {}: region '{}' reaches outside its {}x{} page", source, region.name, page->width,
                page->height);
    region.rect = {float(x), float(y), float(w), float(h)};
    // On a 256 pixel wide page, x 64 and w 32 give u0 0.25 and u1 0.375. Page sizes were checked
    // to be positive, so nothing divides by zero.
    region.u0 = float(x) / page->width;
    region.v0 = float(y) / page->height;
    region.u1 = float(x + w) / page->width;
    region.v1 = float(y + h) / page->height;
    // The size before push_back is the index the region is about to get, and the name must be read
    // before the move.
    atlas->byName_[region.name] = atlas->regions.size();
    atlas->regions.push_back(std::move(region));
  }
  return atlas;
}

// Takes a string_view without building a string. The pointer aims into `regions` and lasts until
// that vector changes.
const AtlasRegion* AtlasData::FindRegion(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &regions[it->second];
}

}  // namespace engine

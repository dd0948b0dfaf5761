/*
 * Turns a data folder into pictures of a dressed doll. Kit::Load reads the skeleton and the
 * catalog once; an outfit is then a list of strings in which index i holds category i + 1, or
 * "BASE" for nothing worn. Wear edits such a list and Dress turns it into a combined skin plus
 * slot colours. Posing comes after Dress, then Frame fits a box to the picture's shape and
 * RenderBox draws it into a straight-alpha bitmap. Blit, FillRect and SavePng work on bitmaps
 * alone.
 */
#include "tools/commands/doll_kit.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/skeleton/SkeletonDraw.h"

namespace tools::doll {

namespace fs = std::filesystem;
using engine::Color;

namespace {

// False means the file could not be opened, and `out` is then untouched. An empty file still
// counts as read, so JSON callers fail later, in the parser.
bool ReadAll(const fs::path& p, std::string* out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  *out = ss.str();
  return true;
}

// Takes the category number from two leading digits: "03_HairColor" gives 3, while "BASE" gives
// -1, which callers treat as no category.
int NumberOf(const std::string& entry) {
  if (entry.size() < 2 || !std::isdigit(static_cast<unsigned char>(entry[0])) ||
      !std::isdigit(static_cast<unsigned char>(entry[1])))
    return -1;
  return (entry[0] - '0') * 10 + (entry[1] - '0');
}

std::string AfterSlash(const std::string& s) {
  const size_t p = s.find('/');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

}  // namespace

// The same tables as the game's doll (CharacterController); the content tests check that the
// game's tints reach these slots.
const std::vector<std::string>& SkinSlots() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> s = {"HEAD",          "TORSO",         "SHOULDER_L",     "SHOULDER_R",
                                             "FOREARM_L",     "FOREARM_R",     "HAND_Default_L", "HAND_Default_R",
                                             "LEG_L",         "LEG_R",         "HAND_Pose01_R",  "HAND_Pose02_R",
                                             "HAND_Pose03_R", "HAND_Lose_L",   "HAND_Lose_R"};
  return s;
}
const std::vector<std::string>& HairUpSlots() {
  static const std::vector<std::string> s = {
      "FrontHair_01",          "BackHair_01",          "BackHair_Short_01", "BackHair_Long_01",
      "Pigtail_High_Back_01_L", "Pigtail_High_Back_01_R", "Pigtail_Back_01",   "Pigtail_Low_Back_01_L",
      "Pigtail_Low_Back_01_L_Offset", "Pigtail_Low_Back_01_R", "MidHair_01", "BackHair_Front_01",
      "Pigtail_Front_01_R"};
  return s;
}
const std::vector<std::string>& HairDownSlots() {
  static const std::vector<std::string> s = {
      "FrontHair_02",          "BackHair_02",          "BackHair_Short_02", "BackHair_Front_02",
      "BackHair_Long_02",      "Pigtail_High_Back_02_L", "Pigtail_High_Back_02_R", "Pigtail_Back_02",
      "Pigtail_Low_Back_02_L", "Pigtail_Low_Back_02_L_Offset", "Pigtail_Low_Back_02_R", "MidHair_02",
      "Pigtail_Front_02_R"};
  return s;
}

std::unique_ptr<Kit> Kit::Load(const std::string& dataDir, engine::Renderer* renderer) {
  auto kit = std::make_unique<Kit>();
  const fs::path dir(dataDir);
  engine::TextureLoader loader;
  // Without a renderer the loader stays empty, so the kit loads no textures through it.
  if (renderer) loader = [renderer](const std::string& p) { return renderer->LoadTexture(p); };
  kit->data = engine::SkeletonData::LoadFile((dir / "Doll" / "doll.skel.json").string(), loader);
  if (!kit->data) {
    std::fprintf(stderr, "doll: no readable skeleton in %s/Doll\n", dataDir.c_str());
    return nullptr;
  }
  std::string text;
  try {
    // The catalog is required: a file that cannot be opened is thrown into the same handler as
    // malformed JSON, and the load returns null.
    if (!ReadAll(dir / "Catalog" / "data_item.json", &text)) throw std::runtime_error("missing");
    for (const auto& c : nlohmann::json::parse(text)) {
      CatalogCategory cat;
      cat.name = c.at("categoryName").get<std::string>();
      cat.number = NumberOf(cat.name);
      for (const auto& i : c.at("listItem")) {
        CatalogItem it;
        it.category = cat.name;
        it.name = i.at("itemName").get<std::string>();
        it.show = i.value("isShow", false);
        it.isDefault = i.value("isDefault", false);
        it.posCell = i.value("posCell", 0);
        it.colors = i.value("colorData", std::vector<std::string>{});
        cat.items.push_back(std::move(it));
      }
      kit->catalog.push_back(std::move(cat));
    }
    // Tracks and icons may be absent, which leaves their lists empty, but a file that is present
    // and malformed fails the whole load.
    if (ReadAll(dir / "Doll" / "tracks.json", &text))
      kit->tracks = nlohmann::json::parse(text).at("tracks").get<std::vector<std::string>>();
    if (ReadAll(dir / "Doll" / "icons.json", &text)) {
      const nlohmann::json icons = nlohmann::json::parse(text);
      for (const auto& e : icons.items()) kit->icons.emplace_back(e.key(), e.value().get<std::string>());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "doll: catalog or tracks in %s unreadable: %s\n", dataDir.c_str(), e.what());
    return nullptr;
  }
  // One outfit string per line, blank lines skipped; without the file there are simply no looks.
  if (ReadAll(dir / "Catalog" / "default_items.txt", &text)) {
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);)
      if (!l.empty()) kit->looks.push_back(l);
  }
  return kit;
}

// The pointer refers into this kit's catalog, so it is good only while the kit lives and its
// catalog is unchanged. Null when nothing matches.
const CatalogItem* Kit::Find(const std::string& category, const std::string& name) const {
  for (const auto& c : catalog)
    if (c.name == category)
      for (const auto& i : c.items)
        if (i.name == name) return &i;
  return nullptr;
}

std::vector<std::string> Kit::DefaultOutfit() const {
  // At least 21 entries, because indices 18, 19 and 20 are always used for the skin, hair-up and
  // hair-down tints.
  std::vector<std::string> o(std::max<size_t>(21, catalog.size() + 2), "BASE");
  o[19] = "20_HairUpColor/00_L";
  o[20] = "21_HairDownColor/00_R";
  for (const auto& c : catalog)
    for (const auto& i : c.items)
      if (i.isDefault && c.number >= 1 && c.number != 3) {
        if (c.number == 19)
          o[18] = i.Skin();
        else
          o[static_cast<size_t>(c.number - 1)] = i.Skin();
      }
  return o;
}

// Empty pieces are kept so that positions hold: "a,,b" gives three entries, and a trailing comma
// adds an empty one.
std::vector<std::string> SplitOutfit(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t p; (p = text.find(',', start)) != std::string::npos; start = p + 1) out.push_back(text.substr(start, p - start));
  out.push_back(text.substr(start));
  return out;
}

// Expects the full layout of at least 21 entries, since hair colours write to indices 19 and 20.
void Wear(const Kit& kit, std::vector<std::string>& o, const CatalogItem& item) {
  const int n = NumberOf(item.category);
  if (n == 3) {
    // posCell picks which hair layer the colour goes to; an item with any other value changes
    // nothing.
    if (item.posCell == 1) o[19] = "20_HairUpColor/" + item.name;
    if (item.posCell == 2) o[20] = "21_HairDownColor/" + item.name;
    return;
  }
  if (n == 19) {
    o[18] = item.Skin();
    return;
  }
  if (n < 2 || n > 18) return;
  auto defaultOf = [&](int number) {
    for (const auto& c : kit.catalog)
      if (c.number == number)
        for (const auto& i : c.items)
          if (i.isDefault) return i.Skin();
    return std::string("BASE");
  };
  o[static_cast<size_t>(n - 1)] = item.Skin();
  if (n == 9) {
    // Indices 9 to 12 are categories 10 to 13, which category 9 replaces.
    for (int i : {9, 10, 11, 12}) o[static_cast<size_t>(i)] = "BASE";
  } else if (n >= 10 && n <= 13) {
    // Taking off category 9 would leave 10 and 13 bare, so both get their defaults. The item is
    // then written again, as a default may just have replaced it. Example: category 12 worn over 9
    // brings back the default 10, keeps the new 12, and ends with 9 and 13 at "BASE".
    if (o[8] != "BASE") {
      o[9] = defaultOf(10);
      o[12] = defaultOf(13);
      o[static_cast<size_t>(n - 1)] = item.Skin();
    }
    o[8] = "BASE";
    if (n == 13) o[11] = "BASE";
    if (n == 12) o[12] = "BASE";
  }
}

std::optional<Color> ParseColor(const std::string& s) {
  int v[4];
  char tail = 0;
  // The extra %c catches trailing text: "255,200,180,255" converts four values and passes,
  // "255,200,180,255x" converts five and is refused, as is anything with fewer than four.
  if (std::sscanf(s.c_str(), "%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return std::nullopt;
  for (int x : v)
    if (x < 0 || x > 255) return std::nullopt;
  return Color::FromBytes(v[0], v[1], v[2], v[3]);
}

// Replaces the whole slot colour, alpha included; names the skeleton lacks are skipped.
void Tint(engine::Skeleton& sk, const std::vector<std::string>& slots, const Color& c) {
  for (const auto& s : slots)
    if (engine::Slot* slot = sk.FindSlot(s)) slot->color = c;
}

void Dress(const Kit& kit, engine::Skeleton& sk, engine::Skin& combined, const std::vector<std::string>& outfit) {
  combined.Clear();
  std::string skinColor, up, down;
  for (const std::string& e : outfit) {
    // The entry's own number decides its use, not its position in the list. "BASE" and category 1
    // add no skin, and unknown skins are passed over silently.
    const int n = NumberOf(e);
    if (n < 0) continue;
    if (n <= 18 && n != 1) {
      if (const engine::Skin* s = kit.data->FindSkin(e)) combined.AddSkin(*s);
    } else if (n == 19) {
      if (const CatalogItem* i = kit.Find("19_SkinColor", AfterSlash(e)); i && !i->colors.empty()) skinColor = i->colors[0];
    } else if (n == 20 || n == 21) {
      // Entries 20 and 21 carry their own prefixes, but the colours are stored under category 3,
      // so only the part after the slash is looked up.
      if (const CatalogItem* i = kit.Find("03_HairColor", AfterSlash(e)); i && !i->colors.empty())
        (n == 20 ? up : down) = i->colors[0];
    }
  }
  sk.SetSkin(&combined);
  sk.SetSlotsToSetupPose();
  // Tints come after the slot reset so that the reset cannot replace them. A colour that was not
  // found stays an empty string, which ParseColor refuses, leaving those slots untinted.
  if (auto c = ParseColor(skinColor)) Tint(sk, SkinSlots(), *c);
  if (auto c = ParseColor(up)) Tint(sk, HairUpSlots(), *c);
  if (auto c = ParseColor(down)) Tint(sk, HairDownSlots(), *c);
}

// Tests each slot's current attachment name, so call it after whatever chooses the attachments.
void ShowOnly(engine::Skeleton& sk, const engine::Skin& skin) {
  auto& slots = sk.slots();
  for (size_t i = 0; i < slots.size(); ++i)
    if (!skin.Find(static_cast<int>(i), slots[i].attachmentName)) slots[i].attachment = nullptr;
}

engine::Rect Frame(engine::Rect box, float margin, int w, int h) {
  box.x -= box.w * margin;
  box.y -= box.h * margin;
  box.w *= 1 + 2 * margin;
  box.h *= 1 + 2 * margin;
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const engine::Vec2 c = box.Center();
  // Only the short side grows, about the same centre, so nothing is cut off. A 100 x 200 box for a
  // square picture becomes 200 x 200, reaching 50 further left and right. `h` and the box height
  // must not be zero.
  if (box.w / box.h < aspect)
    box.w = box.h * aspect;
  else
    box.h = box.w / aspect;
  return {c.x - box.w * 0.5f, c.y - box.h * 0.5f, box.w, box.h};
}

bool RenderBox(engine::Renderer& r, const engine::Skeleton& sk, engine::Rect box, int w, int h, engine::Bitmap* out) {
  // Drawn at twice the size and averaged down: the software renderer samples the atlas by
  // nearest pixel, which leaves outlines jagged when a picture shrinks the art.
  constexpr int kSuper = 2;
  engine::RenderTarget target(r, w * kSuper, h * kSuper, "doll");
  if (!target.Valid() || box.w <= 0 || box.h <= 0) return false;
  engine::DrawList list;
  engine::SkeletonDrawParams p;  // skeleton units are layout units
  engine::AppendSkeletonDraw(sk, list, p);
  r.PushTarget(target, {box.w, box.h}, box.Center());
  r.Clear(Color::Clear());
  r.Submit(list);
  engine::Bitmap big;
  // Pixels are read while the target is still pushed, and the pop happens even if reading fails,
  // so the target stack stays balanced.
  const bool ok = r.ReadPixels(big);
  r.PopTarget();
  if (!ok || big.width != w * kSuper || big.height != h * kSuper) return false;
  out->Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Colour and alpha are summed over a 2 x 2 block before the division by alpha. Two opaque
      // red samples and two clear ones average to red 127, alpha 127, and 127 * 255 / 127 restores
      // full red at half coverage.
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < kSuper; ++dy)
        for (int dx = 0; dx < kSuper; ++dx) {
          const uint8_t* px = big.Pixel(x * kSuper + dx, y * kSuper + dy);
          for (int k = 0; k < 4; ++k) sum[k] += px[k];
        }
      uint8_t* o = out->Pixel(x, y);
      const int a = sum[3] / (kSuper * kSuper);
      o[3] = static_cast<uint8_t>(a);
      // Drawing over transparent leaves premultiplied colour; pictures keep straight alpha.
      for (int k = 0; k < 3; ++k)
        o[k] = static_cast<uint8_t>(a == 0 ? 0 : std::min(255, sum[k] / (kSuper * kSuper) * 255 / a));
    }
  return true;
}

bool SavePng(const engine::Bitmap& bmp, const std::string& path) {
  std::error_code ec;
  // A failure here is not reported on its own; the write below then fails and prints the reason.
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  // The surface borrows the bitmap's memory instead of copying it, so `bmp` must stay alive and
  // unresized until the surface is freed. Rows are tightly packed, four bytes per pixel.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bmp.rgba.data()), bmp.width, bmp.height,
                                                      32, bmp.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // Written beside the target and renamed only when complete, so a failed write leaves an earlier
  // picture intact.
  const std::string tmp = path + ".tmp";
  const bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) {
    std::fprintf(stderr, "doll: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

void Blit(engine::Bitmap& dst, const engine::Bitmap& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y) {
    const int dy = y0 + y;
    if (dy < 0 || dy >= dst.height) continue;
    for (int x = 0; x < src.width; ++x) {
      const int dx = x0 + x;
      if (dx < 0 || dx >= dst.width) continue;
      const uint8_t* s = src.Pixel(x, y);
      uint8_t* d = dst.Pixel(dx, dy);
      const int a = s[3];
      if (a == 0) continue;
      const int da = d[3];
      // Source-over for straight alpha: colours are weighted by alpha, then divided by the
      // resulting alpha. Source 200 at alpha 128 over opaque 100 gives oa = 255 and (25600 +
      // 12700) / 255 = 150.
      const int oa = a + da * (255 - a) / 255;
      for (int k = 0; k < 3; ++k)
        d[k] = static_cast<uint8_t>(oa ? (s[k] * a + d[k] * da * (255 - a) / 255) / oa : 0);
      d[3] = static_cast<uint8_t>(oa);
    }
  }
}

// Overwrites, alpha included, with no blending. The rectangle is clipped to the bitmap, and an
// empty or negative size draws nothing.
void FillRect(engine::Bitmap& dst, int x0, int y0, int w, int h, Color c) {
  for (int y = std::max(0, y0); y < std::min(dst.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(dst.width, x0 + w); ++x) {
      uint8_t* d = dst.Pixel(x, y);
      d[0] = c.R8();
      d[1] = c.G8();
      d[2] = c.B8();
      d[3] = c.A8();
    }
}

}  // namespace tools::doll

// pastelia-tools outfit-pictures: pictures of the packaged doll wearing whole outfits, for the
// content that shows characters (track portraits, silhouettes, picture-book pages). A job file
// lists the pictures; each is rendered from the built skins the way the game dresses the doll.
//
// Job file (JSON):
//   {"pictures": [{
//      "out": "CharsUnlocked/3.png",       // relative to --data; PNG, straight alpha
//      "outfit": "01_Pose/...,BASE,...",    // a whole outfit string, or
//      "wear": ["04_Dress/Dress_3", ...],   // items worn over the catalog defaults (with exclusions)
//      "width": 512, "height": 768,
//      "crop": [0, 0, 1, 0.55],             // part of the body box: left, top, right, bottom (0..1,
//                                           //   top = 0 at the head); default the whole doll
//      "margin": 0.04,                      // room around the crop, a share of its size
//      "silhouette": "#5B4A7A",             // optional: every drawn pixel in this colour
//      "background": "#FFF3F8",             // optional: filled behind the doll
//      "pose": 2, "poseTime": 0.3           // optional: animation by pose index, at that share
//   }]}
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/Animation.h"
#include "tools/ToolRegistry.h"
#include "tools/commands/doll_kit.h"

namespace {

namespace fs = std::filesystem;
using namespace tools::doll;

// "#RRGGBB" only; anything else is refused rather than read as white.
std::optional<engine::Color> Hex(const std::string& s) {
  if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    return std::nullopt;
  return engine::Color::FromHex(s.c_str());
}

struct Picture {
  std::string out;
  std::vector<std::string> outfit;
  int width = 512, height = 512;
  float crop[4] = {0, 0, 1, 1};
  float margin = 0.04f;
  std::optional<engine::Color> silhouette, background;
  int pose = -1;
  float poseTime = 0.3f;
};

// Reads one job; false (with the reason) when a field is missing, malformed or names an item the
// catalog does not have, so a typo in content fails the build instead of drawing a bare doll.
bool ReadJob(const Kit& kit, const nlohmann::json& j, Picture* p, std::string* why) {
  try {
    p->out = j.at("out").get<std::string>();
    if (p->out.empty() || fs::path(p->out).is_absolute() || p->out.find("..") != std::string::npos) {
      *why = "bad output path";
      return false;
    }
    p->width = j.value("width", 512);
    p->height = j.value("height", 512);
    if (p->width < 8 || p->height < 8 || p->width > 4096 || p->height > 4096) {
      *why = "size out of range";
      return false;
    }
    if (j.contains("outfit")) {
      p->outfit = SplitOutfit(j.at("outfit").get<std::string>());
      const size_t want = kit.DefaultOutfit().size();
      if (p->outfit.size() != want) {
        *why = "outfit has " + std::to_string(p->outfit.size()) + " entries, not " + std::to_string(want);
        return false;
      }
    } else {
      p->outfit = kit.DefaultOutfit();
    }
    for (const auto& w : j.value("wear", std::vector<std::string>{})) {
      const size_t slash = w.find('/');
      const CatalogItem* item = slash == std::string::npos ? nullptr : kit.Find(w.substr(0, slash), w.substr(slash + 1));
      if (!item) {
        *why = "no item " + w;
        return false;
      }
      Wear(kit, p->outfit, *item);
    }
    // Entries 19 on are tint names (skin, hair up, hair down), not skins.
    for (size_t i = 0; i < 18; ++i)
      if (p->outfit[i] != "BASE" && !kit.data->FindSkin(p->outfit[i])) {
        *why = "no skin " + p->outfit[i];
        return false;
      }
    if (j.contains("crop")) {
      const auto c = j.at("crop").get<std::vector<float>>();
      if (c.size() != 4 || c[0] >= c[2] || c[1] >= c[3]) {
        *why = "crop must be [left, top, right, bottom]";
        return false;
      }
      std::copy(c.begin(), c.end(), p->crop);
    }
    p->margin = j.value("margin", 0.04f);
    if (j.contains("silhouette")) p->silhouette = Hex(j.at("silhouette").get<std::string>());
    if (j.contains("background")) p->background = Hex(j.at("background").get<std::string>());
    if ((j.contains("silhouette") && !p->silhouette) || (j.contains("background") && !p->background)) {
      *why = "colour is not #RRGGBB";
      return false;
    }
    p->pose = j.value("pose", -1);
    p->poseTime = j.value("poseTime", 0.3f);
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  return true;
}

bool Render(const Kit& kit, engine::Renderer& renderer, const Picture& p, const fs::path& root) {
  engine::Skeleton skeleton(kit.data);
  engine::Skin combined{"Character"};
  skeleton.SetBonesToSetupPose();
  Dress(kit, skeleton, combined, p.outfit);
  if (p.pose >= 0 && p.pose < static_cast<int>(kit.tracks.size()))
    if (const engine::Animation* a = kit.data->FindAnimation(kit.tracks[static_cast<size_t>(p.pose)]))
      a->Apply(skeleton, a->duration * p.poseTime, false);
  skeleton.UpdateWorldTransform();
  const engine::Rect b = skeleton.Bounds();
  if (b.w <= 0 || b.h <= 0) return false;
  // Skeleton space is y up: the top of the body box is b.y + b.h.
  const float top = b.y + b.h;
  const engine::Rect crop{b.x + b.w * p.crop[0], top - b.h * p.crop[3], b.w * (p.crop[2] - p.crop[0]),
                          b.h * (p.crop[3] - p.crop[1])};
  engine::Bitmap bmp;
  if (!RenderBox(renderer, skeleton, Frame(crop, p.margin, p.width, p.height), p.width, p.height, &bmp)) return false;
  if (p.silhouette)
    for (int y = 0; y < bmp.height; ++y)
      for (int x = 0; x < bmp.width; ++x) {
        uint8_t* px = bmp.Pixel(x, y);
        px[0] = static_cast<uint8_t>(p.silhouette->r * 255.0f + 0.5f);
        px[1] = static_cast<uint8_t>(p.silhouette->g * 255.0f + 0.5f);
        px[2] = static_cast<uint8_t>(p.silhouette->b * 255.0f + 0.5f);
      }
  if (p.background) {
    engine::Bitmap back;
    back.Resize(bmp.width, bmp.height);
    FillRect(back, 0, 0, bmp.width, bmp.height, *p.background);
    Blit(back, bmp, 0, 0);
    bmp = std::move(back);
  }
  return SavePng(bmp, (root / p.out).string());
}

int Run(const std::vector<std::string>& args) {
  std::string data, jobs, stamp;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--data")
      data = args[i + 1];
    else if (args[i] == "--jobs")
      jobs = args[i + 1];
    else if (args[i] == "--stamp")
      stamp = args[i + 1];
    else {
      std::fprintf(stderr, "outfit-pictures: unknown option %s\n", args[i].c_str());
      return 2;
    }
  }
  if (data.empty() || jobs.empty() || args.size() % 2) {
    std::fprintf(stderr, "usage: pastelia-tools outfit-pictures --data DIR --jobs FILE [--stamp FILE]\n");
    return 2;
  }
  nlohmann::json doc;
  try {
    std::ifstream f(jobs);
    if (!f) throw std::runtime_error("cannot open");
    doc = nlohmann::json::parse(f);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "outfit-pictures: %s: %s\n", jobs.c_str(), e.what());
    return 1;
  }
  engine::log::SetLevel(engine::log::Level::Error);
  engine::RendererSettings rs;
  rs.headless = true;
  rs.width = rs.height = 64;
  auto renderer = engine::Renderer::Create(rs);
  if (!renderer) return 1;
  renderer->BeginFrame(engine::Color::Clear());
  auto kit = Kit::Load(data, renderer.get());
  if (!kit) return 1;
  const fs::path root(data);
  int failed = 0;
  std::vector<std::string> written;
  const nlohmann::json list = doc.value("pictures", nlohmann::json::array());
  for (size_t i = 0; i < list.size(); ++i) {
    Picture p;
    std::string why;
    if (!ReadJob(*kit, list[i], &p, &why)) {
      std::fprintf(stderr, "outfit-pictures: %s: picture %zu: %s\n", jobs.c_str(), i, why.c_str());
      ++failed;
    } else if (!Render(*kit, *renderer, p, root)) {
      std::fprintf(stderr, "outfit-pictures: %s shows nothing\n", p.out.c_str());
      ++failed;
    } else {
      written.push_back(p.out);
    }
  }
  std::printf("outfit-pictures: %zu pictures in %s\n", written.size(), data.c_str());
  if (failed) return 1;
  if (!stamp.empty()) {
    std::ofstream f(stamp);
    for (const auto& w : written) f << w << "\n";
  }
  return 0;
}

const tools::Registrar reg("outfit-pictures", "--data DIR --jobs FILE [--stamp FILE]  the doll in whole outfits", Run);

}  // namespace

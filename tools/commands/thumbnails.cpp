// pastelia-tools thumbnails: item thumbnails (Thumbnails/<category>_<item>.png) and tab icons
// (TabIcons/<category>.png) rendered headless from the packaged doll's own skins, cropped to
// what they show, centred, on transparent.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/Animation.h"
#include "tools/ToolRegistry.h"
#include "tools/commands/doll_kit.h"

namespace {

namespace fs = std::filesystem;
using namespace tools::doll;

// Slots of the default skin shown around face items so they read in place.
const std::vector<std::string> kHeadSlots = {"HEAD"};
const std::vector<std::string> kFaceSlots = {"HEAD", "EYES", "BROWS", "MOUTH"};

// Renders pictures one at a time with a single skeleton and two skins that are reused. `combined`
// is what the doll wears, rebuilt by Dress; `shown` is the part left visible in the picture. Item
// empties `shown` and chooses the route, Pose puts outfit and visibility on the skeleton, and
// Render draws whatever state Pose or PoseFrame left. The kit and renderer are held by reference
// and must outlive the job.
struct Job {
  const Kit& kit;
  engine::Renderer& renderer;
  engine::Skeleton skeleton;
  engine::Skin combined{"Character"};
  engine::Skin shown{"shown"};
  explicit Job(const Kit& k, engine::Renderer& r) : kit(k), renderer(r), skeleton(k.data) {}

  // The outfit items are tried on over. Entry i belongs to category i + 1, so the hair tints of
  // categories 20 and 21 sit at 19 and 20, and the outfit must have at least 21 entries. The
  // catalog lists the colours under 03_HairColor, but the outfit stores them under the two tint
  // names.
  std::vector<std::string> Base() const {
    std::vector<std::string> o = kit.DefaultOutfit();
    // Thumbnails show hair in a natural colour rather than the untinted art.
    if (kit.Find("03_HairColor", "Brown_L")) o[19] = "20_HairUpColor/Brown_L";
    if (kit.Find("03_HairColor", "Brown_R")) o[20] = "21_HairDownColor/Brown_R";
    return o;
  }

  // Adds to `shown` the default skin's attachments in the named slots, which ShowOnly would
  // otherwise hide. It adds without clearing, so callers can combine it with an item's skin.
  void AddDefaultSlots(const std::vector<std::string>& slots) {
    const engine::Skin* def = kit.data->defaultSkin;
    if (!def) return;
    for (const auto& e : *def) {
      const std::string& name = kit.data->slots[static_cast<size_t>(e.slot)].name;
      if (std::find(slots.begin(), slots.end(), name) != slots.end()) shown.SetAttachment(e.slot, e.name, e.attachment);
    }
  }

  // Dresses `outfit` and shows only `shown` (when not empty); false when nothing is visible.
  bool Pose(const std::vector<std::string>& outfit, bool only) {
    skeleton.SetBonesToSetupPose();
    Dress(kit, skeleton, combined, outfit);
    // Has to follow Dress, which resets the slots and would bring hidden attachments back.
    if (only) ShowOnly(skeleton, shown);
    // Bounds are read from the posed skeleton, so the world transforms are brought up to date
    // first.
    skeleton.UpdateWorldTransform();
    const engine::Rect b = skeleton.Bounds();
    return b.w > 0 && b.h > 0;
  }

  // Draws the current pose into a square picture. Without a crop it frames everything visible, so
  // the skeleton must already be posed.
  bool Render(const std::string& path, int size, float margin, const engine::Rect* crop = nullptr) {
    engine::Rect box = crop ? *crop : skeleton.Bounds();
    engine::Bitmap bmp;
    if (!RenderBox(renderer, skeleton, Frame(box, margin, size, size), size, size, &bmp)) return false;
    return SavePng(bmp, path);
  }

  // One item's picture; `icon`: the tab picture, where brows, eyes and mouths show alone.
  bool Item(const CatalogItem& item, const std::string& path, int size, bool icon = false) {
    // Cleared before the branches because Colour adds to `shown` without emptying it.
    shown.Clear();
    // The two-digit prefix picks the route: 03_HairColor gives 3.
    const int n = std::atoi(item.category.substr(0, 2).c_str());
    if (n == 1) return PoseFrame(item, path, size);
    if (n == 3 || n == 19) return Colour(item, path, size);
    std::vector<std::string> o = Base();
    Wear(kit, o, item);
    const engine::Skin* skin = kit.data->FindSkin(item.Skin());
    if (skin) shown.AddSkin(*skin);
    if (n == 2) AddDefaultSlots(kFaceSlots);  // hair reads on a head, not as a helmet
    // For categories 4 to 8 only the item's own skin is in `shown` at this point, so false means
    // the item itself draws nothing.
    if (!Pose(o, true)) return false;
    if (n < 4 || n > 8) return Render(path, size, 0.05f);
    // Measured while the item is alone, since the head added further down would widen the bounds.
    const engine::Rect own = skeleton.Bounds();
    // The crop is a square around the item's centre with a smallest side. An item of 60x30 units
    // gets 110, or 72 in category 7; one 150 wide gets 150.
    if (icon && n != 6 && n != 8) {
      // Alone and close, but never blown up far past the art's own resolution.
      const float side = std::max({own.w, own.h, n == 7 ? 72.0f : 110.0f});
      const engine::Rect crop{own.Center().x - side * 0.5f, own.Center().y - side * 0.5f, side, side};
      return Render(path, size, 0.04f, &crop);
    }
    // Face items read on the head (blush needs the cheeks around it): the head is drawn behind
    // them and the crop is at least half the face wide; earrings frame the whole head and what
    // hangs below it.
    shown.Clear();
    AddDefaultSlots(kHeadSlots);
    // This pass only measures the head. The next one poses item and head together for the picture,
    // while the crop is still worked out from the two separate boxes.
    Pose(o, true);
    const engine::Rect head = skeleton.Bounds();
    shown.Clear();
    if (skin) shown.AddSkin(*skin);
    AddDefaultSlots(n == 8 ? kFaceSlots : kHeadSlots);
    Pose(o, true);
    engine::Rect crop;
    if (n == 8) {
      // The union of both boxes. If the head spans y 0 to 100 and the earring -30 to 10, the crop
      // starts at -30 and is 130 high.
      const float x0 = std::min(own.x, head.x), y0 = std::min(own.y, head.y);
      crop = {x0, y0, std::max(own.x + own.w, head.x + head.w) - x0, std::max(own.y + own.h, head.y + head.h) - y0};
    } else {
      // With a head 200 wide, an item of 60x30 gets a side of max(60, 30, 100) = 100, centred on
      // the item.
      const float side = std::max({own.w, own.h, head.w * 0.5f});
      crop = {own.Center().x - side * 0.5f, own.Center().y - side * 0.5f, side, side};
    }
    return Render(path, size, 0.1f, &crop);
  }

  // A colour has no art of its own, so it is shown on something it tints: the hair worn in entry 1
  // together with the face, or the face alone for category 19. Both hair entries get the same
  // colour name.
  bool Colour(const CatalogItem& item, const std::string& path, int size) {
    std::vector<std::string> o = Base();
    if (item.category == "03_HairColor") {
      o[19] = "20_HairUpColor/" + item.name;
      o[20] = "21_HairDownColor/" + item.name;
      if (const engine::Skin* s = kit.data->FindSkin(o[1])) shown.AddSkin(*s);
      AddDefaultSlots(kFaceSlots);
    } else {
      o[18] = item.Skin();
      AddDefaultSlots(kFaceSlots);
    }
    if (!Pose(o, true)) return false;
    return Render(path, size, 0.05f);
  }

  // Shows the whole doll in an animation frame, so it skips ShowOnly and leaves `shown` unused. It
  // wears the first starter look, or the base outfit when there are none.
  bool PoseFrame(const CatalogItem& item, const std::string& path, int size) {
    int index = 0;
    for (const auto& c : kit.catalog)
      if (c.number == 1)
        for (size_t i = 0; i < c.items.size(); ++i)
          if (c.items[i].name == item.name) index = static_cast<int>(i) + 1;
    const std::string anim = index < static_cast<int>(kit.tracks.size()) ? kit.tracks[static_cast<size_t>(index)] : "";
    const engine::Animation* a = kit.data->FindAnimation(anim);
    const std::vector<std::string> o = kit.looks.empty() ? Base() : SplitOutfit(kit.looks.front());
    skeleton.SetBonesToSetupPose();
    Dress(kit, skeleton, combined, o);
    // Applied over the setup pose and before the world transforms. On a two-second animation the
    // frame is taken at 0.6 s, or at 0.4 s for index 2. Without an animation the doll keeps the
    // setup pose.
    if (a) a->Apply(skeleton, a->duration * (index == 2 ? 0.2f : 0.3f), false);
    skeleton.UpdateWorldTransform();
    return Render(path, size, 0.03f);
  }
};

int Run(const std::vector<std::string>& args) {
  std::string data, stamp;
  int size = 256, iconSize = 128;
  // Options are read in pairs; an odd argument left at the end is caught by the size check after
  // the loop.
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--data")
      data = args[i + 1];
    else if (args[i] == "--stamp")
      stamp = args[i + 1];
    else if (args[i] == "--size")
      size = std::max(16, std::atoi(args[i + 1].c_str()));
    else {
      std::fprintf(stderr, "thumbnails: unknown option %s\n", args[i].c_str());
      return 2;
    }
  }
  if (data.empty() || args.size() % 2) {
    std::fprintf(stderr, "usage: pastelia-tools thumbnails --data DIR [--size PX] [--stamp FILE]\n");
    return 2;
  }
  engine::log::SetLevel(engine::log::Level::Error);
  engine::RendererSettings rs;
  rs.headless = true;
  // Only the renderer's own surface is this small; each picture passes its size to RenderBox.
  rs.width = rs.height = 64;
  auto renderer = engine::Renderer::Create(rs);
  if (!renderer) return 1;
  renderer->BeginFrame(engine::Color::Clear());
  auto kit = Kit::Load(data, renderer.get());
  if (!kit) return 1;
  // Declared after the renderer and the kit, so it is destroyed before both of the objects it
  // refers to.
  Job job(*kit, *renderer);
  const fs::path root(data);
  std::vector<std::string> written;
  int failed = 0;
  for (const auto& c : kit->catalog)
    for (const auto& item : c.items) {
      // An item Brown_L in 03_HairColor is written to Thumbnails/03_HairColor_Brown_L.png.
      const std::string rel = "Thumbnails/" + item.Key() + ".png";
      if (job.Item(item, (root / rel).string(), size))
        written.push_back(rel);
      else {
        std::fprintf(stderr, "thumbnails: %s shows nothing\n", item.Skin().c_str());
        ++failed;
      }
    }
  for (const auto& [category, what] : kit->icons) {
    const std::string rel = "TabIcons/" + category + ".png";
    const std::string path = (root / rel).string();
    const CatalogItem* item = kit->Find(category, what);
    // An icon entry whose item is not in the catalog counts as a failure.
    const bool ok = item && job.Item(*item, path, iconSize, true);
    if (ok)
      written.push_back(rel);
    else {
      std::fprintf(stderr, "thumbnails: no tab icon for %s (%s)\n", category.c_str(), what.c_str());
      ++failed;
    }
  }
  std::printf("thumbnails: %zu pictures in %s\n", written.size(), data.c_str());
  // The stamp is written only when every picture succeeded, so its presence marks a complete run.
  // It lists the written paths relative to the data folder, one per line.
  if (failed) return 1;
  if (!stamp.empty()) {
    std::ofstream f(stamp);
    for (const auto& w : written) f << w << "\n";
  }
  return 0;
}

const tools::Registrar reg("thumbnails", "--data DIR [--size PX] [--stamp FILE]  item thumbnails and tab icons", Run);

}  // namespace

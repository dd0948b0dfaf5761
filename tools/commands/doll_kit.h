#pragma once
// What the doll tools share: the packaged doll and catalog read from a data folder, outfits
// dressed the way the game dresses them (combined skin, setup-pose reset, skin and hair tints),
// and off-screen rendering of a posed skeleton into a picture.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Bitmap.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Skin.h"

namespace tools::doll {

struct CatalogItem {
  std::string category;
  std::string name;
  bool show = false;
  bool isDefault = false;
  int posCell = 0;
  std::vector<std::string> colors;
  std::string Skin() const { return category + "/" + name; }
  std::string Key() const { return category + "_" + name; }
};

struct CatalogCategory {
  std::string name;
  int number = 0;
  std::vector<CatalogItem> items;
};

// The packaged doll: skeleton (with atlas pages on `renderer`), catalog, starter outfits, tracks.
struct Kit {
  std::shared_ptr<engine::SkeletonData> data;
  std::vector<CatalogCategory> catalog;
  std::vector<std::string> looks;   // outfit strings
  std::vector<std::string> tracks;  // animation names by pose index
  std::vector<std::pair<std::string, std::string>> icons;  // category -> item name or special

  // Null (with a message on stderr) when something is missing or unreadable.
  static std::unique_ptr<Kit> Load(const std::string& dataDir, engine::Renderer* renderer);

  const CatalogItem* Find(const std::string& category, const std::string& name) const;
  // Catalog defaults in the outfit layout (entry i = category i + 1), untinted hair layers.
  std::vector<std::string> DefaultOutfit() const;
};

// The slots the skin and hair tints colour (as the doll in the game does).
const std::vector<std::string>& SkinSlots();
const std::vector<std::string>& HairUpSlots();
const std::vector<std::string>& HairDownSlots();

// An outfit string's entries (split at commas).
std::vector<std::string> SplitOutfit(const std::string& text);

// Writes the item into the outfit with the wardrobe's exclusions (a dress against shirt,
// jacket, skirt and pants; a skirt against pants), as wearing it in the game would.
void Wear(const Kit& kit, std::vector<std::string>& outfit, const CatalogItem& item);

// Rebuilds `combined` from the outfit, resets the slots to the setup pose and applies the tints.
void Dress(const Kit& kit, engine::Skeleton& skeleton, engine::Skin& combined, const std::vector<std::string>& outfit);
// Shows only the attachments `skin` provides (the default skin's body stays hidden).
void ShowOnly(engine::Skeleton& skeleton, const engine::Skin& skin);
void Tint(engine::Skeleton& skeleton, const std::vector<std::string>& slots, const engine::Color& c);
std::optional<engine::Color> ParseColor(const std::string& colorString);

// Renders the skeleton's current pose into a w x h picture showing `box` (skeleton units),
// fitted whole and centred, on a transparent background (straight alpha).
bool RenderBox(engine::Renderer& renderer, const engine::Skeleton& skeleton, engine::Rect box, int w, int h,
               engine::Bitmap* out);
// `box` grown by `margin` of its size on each side and made square-ish for a w x h picture.
engine::Rect Frame(engine::Rect box, float margin, int w, int h);

bool SavePng(const engine::Bitmap& bmp, const std::string& path);
// Copies `src` into `dst` at (x, y), blending over what is there.
void Blit(engine::Bitmap& dst, const engine::Bitmap& src, int x, int y);
void FillRect(engine::Bitmap& dst, int x, int y, int w, int h, engine::Color c);

}  // namespace tools::doll

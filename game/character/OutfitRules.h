#pragma once
// The wardrobe's rules on an outfit (the doll's array of skin names, entry i for category i + 1),
// apart from any skeleton: wearing with its exclusions, taking off with its defaults, the
// default and random outfits, and the worn items of a category. CharacterController applies
// them and redraws; tests drive them directly.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/admintool/ItemData.h"
#include "game/character/EffectType.h"

namespace SimpleDoll {

using Outfit = std::vector<std::string>;

namespace OutfitRules {

constexpr const char* kBase = "BASE";
constexpr const char* kHairUpNone = "20_HairUpColor/00_L";
constexpr const char* kHairDownNone = "21_HairDownColor/00_R";

// The effect an item of this category number plays when worn.
EFFECT_CHARACTER EffectFor(int categoryNumber);

// Writes the item into the outfit with the exclusion rules. Returns the effect to play, or
// nullopt when the wear failed (the outfit keeps what was written before the failure).
std::optional<EFFECT_CHARACTER> Wear(Outfit& outfit, const Tool::ItemData& item);
// Writes a skin name ("10_Shirt/Tee") with the exclusion rules; throws on a malformed name or
// an entry beyond the outfit (callers swallow it).
EFFECT_CHARACTER AddSkinName(Outfit& outfit, const std::string& skinName);
// Takes the item off, restoring its category's default. False when it failed.
bool Remove(Outfit& outfit, const Tool::ItemData& item);
// Catalog-size + 2 entries with each category's default and the untinted hair layers.
Outfit DefaultOutfit();
// A random 30-entry outfit: no dress, both hair colours on different layers, a skin colour
// among the first four, a skirt or pants but not both. nullopt when the catalog cannot give one.
std::optional<Outfit> RandomOutfit(engine::Random& random);
// A shuffle that leaves locked categories (by number) as they were: `shuffled` takes their
// entries from `before`, and an unlocked garment that cannot be worn with a locked one (a dress
// with a top, a skirt with pants) comes off.
void KeepLocked(const Outfit& before, Outfit& shuffled, const std::set<int>& lockedNumbers);
// The worn catalog items of a category (two for hair colours, absent ones as nullptr).
std::vector<const Tool::ItemData*> GetItemUse(const Outfit& outfit, const std::string& categoryName);

Outfit Split(const std::string& outfitString);
// True when `outfitString` is one: comma-separated entries, each "BASE" or a skin name whose
// category number is its place in the list ("02_Hair/..." second); `why` says what is wrong.
bool IsOutfitString(const std::string& outfitString, std::string* why = nullptr);
// The lines of a starter-looks text that are outfit strings; lines that are not are left out
// and named in one log line under `where`, which also says when no line is usable.
std::vector<std::string> OutfitLines(const std::string& text, const std::string& where);
std::string Join(const Outfit& outfit);

}  // namespace OutfitRules
}  // namespace SimpleDoll

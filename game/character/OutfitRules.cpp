/*
 * Holds the rules for what an outfit may combine, and reads and writes outfits as text. An outfit
 * is a list in which category number n sits at index n - 1, with the hair colour layers at 19 and
 * 20. Wear, Remove, RandomOutfit and GetItemUse catch the exceptions thrown by the index and
 * number helpers and turn them into an empty or false result, whereas AddSkinName lets them
 * through. KeepLocked applies the garment exclusions again after a shuffle, and Split and Join
 * convert to and from the comma-separated form.
 */
#include "game/character/OutfitRules.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "game/character/CategoryController.h"

namespace SimpleDoll::OutfitRules {

namespace {

// The category number of a skin name: the part before "/", then before "_".
int NumberOfSkin(const std::string& skinName) {
  // Without a slash, find gives npos and the whole string is taken as the category.
  const std::string category = skinName.substr(0, skinName.find('/'));
  int n = 0;
  if (!Tool::CategoryNumber(category, &n)) throw std::invalid_argument("no category number in '" + skinName + "'");
  return n;
}

// Takes a list index, not a category number; callers subtract one. A short outfit ends in an
// exception instead of a stray read.
std::string& At(Outfit& o, int index) {
  if (index < 0 || index >= static_cast<int>(o.size()))
    throw std::out_of_range("outfit entry " + std::to_string(index) + " is outside an outfit of " +
                            std::to_string(o.size()));
  return o[static_cast<size_t>(index)];
}

std::string AfterSlash(const std::string& s) {
  const size_t p = s.find('/');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// Shares the bounds check above. Casting const away is harmless here because that function only
// reads the list and the result is const again.
const std::string& At(const Outfit& o, int index) { return At(const_cast<Outfit&>(o), index); }

std::string CategoryPart(const std::string& s) { return s.substr(0, s.find('/')); }

}  // namespace

// Takes a category number, not an index. Numbers not listed, such as 3 for hair colour, play
// nothing.
EFFECT_CHARACTER EffectFor(int n) {
  switch (n) {
    case 2: case 4: case 5: case 6: case 7: case 16: return EFFECT_CHARACTER::VFX_FACE;
    case 9: case 17: case 18: case 19: return EFFECT_CHARACTER::VFX_WHOLE_BODY;
    case 10: case 11: return EFFECT_CHARACTER::VFX_UPPER_BODY;
    case 12: case 13: return EFFECT_CHARACTER::VFX_LOWER_BODY;
    case 14: return EFFECT_CHARACTER::VFX_FEET;
    case 15: return EFFECT_CHARACTER::VFX_HEAD;
    default: return EFFECT_CHARACTER::NONE;
  }
}

// Puts the item in its place first, then clears what cannot be worn with it. A dress (9) excludes
// 10 to 13, each of those excludes the dress, and skirt (12) and pants (13) exclude each other.
EFFECT_CHARACTER AddSkinName(Outfit& outfit, const std::string& skinName) {
  const int n = NumberOfSkin(skinName);
  At(outfit, n - 1) = skinName;
  const EFFECT_CHARACTER effect = EffectFor(n);
  if (n == 9) {
    for (int i : {9, 10, 11, 12}) At(outfit, i) = kBase;
  } else if (n >= 10 && n <= 13) {
    // Taking off a dress would leave the doll without top and bottom, so default shirt and pants
    // are filled in. This has to be tested before the dress entry is cleared below.
    if (At(outfit, 8) != kBase) {
      At(outfit, 9) = CategoryController::GetNameDefault(10);
      At(outfit, 12) = CategoryController::GetNameDefault(13);
      // The defaults may just have overwritten the new item when it is a shirt or pants, so it is
      // written again.
      At(outfit, n - 1) = skinName;
    }
    At(outfit, 8) = kBase;
    if (n == 13) At(outfit, 11) = kBase;
    // Also removes the default pants added above: a skirt put on over a dress ends as default
    // shirt plus skirt.
    if (n == 12) At(outfit, 12) = kBase;
  }
  return effect;
}

// An empty result means the item could not be worn; NONE means it was worn and has no effect to
// play.
std::optional<EFFECT_CHARACTER> Wear(Outfit& outfit, const Tool::ItemData& item) {
  try {
    int n = 0;
    if (!Tool::CategoryNumber(item.categoryName, &n)) throw std::invalid_argument("bad category " + item.categoryName);
    // Hair colour items name no layer in their category, so posCell picks the index and the prefix
    // is written out here.
    if (n == 3) {
      if (item.posCell == Tool::POSITION_CELL::RIGHT) At(outfit, 20) = "21_HairDownColor/" + item.itemName;
      else if (item.posCell == Tool::POSITION_CELL::LEFT) At(outfit, 19) = "20_HairUpColor/" + item.itemName;
      return EFFECT_CHARACTER::NONE;
    }
    if (n == 19) {
      At(outfit, 18) = "19_SkinColor/" + item.itemName;
      return EFFECT_CHARACTER::VFX_WHOLE_BODY;
    }
    return AddSkinName(outfit, item.GetSkinName());
  } catch (const std::exception& e) {
    engine::log::Debug("wearing {} failed: {}", item.GetSkinName(), e.what());
    return std::nullopt;
  }
}

bool Remove(Outfit& outfit, const Tool::ItemData& item) {
  try {
    if (item.categoryName == "03_HairColor") {
      if (item.posCell == Tool::POSITION_CELL::LEFT) At(outfit, 19) = kHairUpNone;
      else At(outfit, 20) = kHairDownNone;
      return true;
    }
    // A category that is neither the worn skirt's nor the worn dress's goes back to its own
    // default.
    std::string replacement = item.categoryName;
    if (item.categoryName == CategoryPart(At(outfit, 11))) {
      replacement = "13_Pants";
    } else if (item.categoryName == CategoryPart(At(outfit, 8))) {
      At(outfit, 9) = CategoryController::GetNameDefault(10);
      replacement = "13_Pants";
    }
    int n = 0;
    if (!Tool::CategoryNumber(item.categoryName, &n)) throw std::invalid_argument("bad category " + item.categoryName);
    At(outfit, n - 1) = CategoryController::GetNameDefault(replacement);
    return true;
  } catch (const std::exception& e) {
    engine::log::Debug("taking off {} failed: {}", item.GetSkinName(), e.what());
    return false;
  }
}

Outfit DefaultOutfit() {
  const auto& catalog = CategoryController::CategoryDataList();
  Outfit o(catalog.size() + 2, kBase);
  // A small catalog gives a list without the hair layer positions, so they are set only when they
  // exist.
  if (o.size() > 20) {
    o[19] = kHairUpNone;
    o[20] = kHairDownNone;
  }
  for (const auto& c : catalog) {
    int n = 0;
    if (!Tool::CategoryNumber(c.categoryName, &n)) continue;
    for (const auto& item : c.listItem)
      if (item.isDefault && n >= 1 && n <= static_cast<int>(o.size())) o[n - 1] = item.GetSkinName();
  }
  engine::log::Debug("default outfit from {} categories", catalog.size());
  return o;
}

std::optional<Outfit> RandomOutfit(engine::Random& random) {
  try {
    Outfit o(30, kBase);
    for (const auto& c : CategoryController::CategoryDataList()) {
      int n = 0;
      if (!Tool::CategoryNumber(c.categoryName, &n)) throw std::invalid_argument("bad category " + c.categoryName);
      if (c.listItem.empty()) throw std::runtime_error("category " + c.categoryName + " has no items");
      const int count = static_cast<int>(c.listItem.size());
      // Drawn before the skip below, so skipped categories use up a random number too. Moving it
      // would change the outfits a given seed produces.
      const Tool::ItemData& first = c.listItem[static_cast<size_t>(random.Range(0, count))];
      if (n == 1 || n == 9) continue;
      if (n == 3) {
        // Needs items of both layers; give up rather than spin on a catalog without them.
        bool hasOther = false;
        for (const auto& it : c.listItem) hasOther |= it.posCell != first.posCell;
        if (!hasOther) throw std::runtime_error("hair colours of only one layer");
        const Tool::ItemData* other = nullptr;
        // Draws again until the layer differs. The check above guarantees that such an item
        // exists, so the loop can end.
        while (!other) {
          const Tool::ItemData& d = c.listItem[static_cast<size_t>(random.Range(0, count))];
          if (d.posCell != first.posCell) other = &d;
        }
        if (first.posCell == Tool::POSITION_CELL::LEFT) {
          At(o, 19) = "20_HairUpColor/" + first.itemName;
          At(o, 20) = "21_HairDownColor/" + other->itemName;
        } else {
          At(o, 19) = "20_HairUpColor/" + other->itemName;
          At(o, 20) = "21_HairDownColor/" + first.itemName;
        }
      } else if (n == 19) {
        // Only the first four skin colours take part, or fewer if the catalog has fewer.
        const int pool = std::min(count, 4);
        At(o, 18) = c.listItem[static_cast<size_t>(random.Range(0, pool))].GetSkinName();
      } else {
        At(o, n - 1) = first.GetSkinName();
      }
    }
    // Decides between skirt and pants, both of which may have been filled above. From 50 up the
    // skirt goes; below 50 the pants go, unless there is no skirt to wear instead.
    const int r = random.Range(0, 100);
    At(o, 2) = kBase;
    At(o, 8) = kBase;
    if (r >= 50) At(o, 11) = kBase;
    else if (At(o, 11) != kBase) At(o, 12) = kBase;
    return o;
  } catch (const std::exception& e) {
    engine::log::Debug("random outfit failed: {}", e.what());
    return std::nullopt;
  }
}

// Copies the locked categories back from the earlier outfit, then settles conflicts in favour of
// the locked garments. Positions missing from either list are passed over.
void KeepLocked(const Outfit& before, Outfit& shuffled, const std::set<int>& locked) {
  const auto has = [&locked](int n) { return locked.count(n) > 0; };
  const auto copy = [&](int index) {
    if (index < static_cast<int>(before.size()) && index < static_cast<int>(shuffled.size()))
      shuffled[static_cast<size_t>(index)] = before[static_cast<size_t>(index)];
  };
  for (int n : locked) {
    // Locking hair colour means both layers, which lie at 19 and 20 and not at index 2.
    if (n == 3) {
      copy(19);
      copy(20);
    } else if (n >= 1) {
      copy(n - 1);
    }
  }
  // True only for a garment that is both locked and present: a locked but empty dress entry
  // removes nothing.
  const auto worn = [&](int n) {
    return has(n) && n - 1 < static_cast<int>(shuffled.size()) && shuffled[static_cast<size_t>(n - 1)] != kBase;
  };
  // Never touches a locked entry. With a locked skirt and shuffled pants, the pants go; if both
  // are locked and worn, both stay.
  const auto takeOff = [&](int n) {
    if (!has(n) && n - 1 < static_cast<int>(shuffled.size())) shuffled[static_cast<size_t>(n - 1)] = kBase;
  };
  // Garments by number: 9 dress, 10 shirt, 11 jacket, 12 skirt, 13 pants (the exclusions of Wear).
  if (worn(9))
    for (int n : {10, 11, 12, 13}) takeOff(n);
  if (worn(10) || worn(11) || worn(12) || worn(13)) takeOff(9);
  if (worn(12)) takeOff(13);
  if (worn(13)) takeOff(12);
}

std::vector<const Tool::ItemData*> GetItemUse(const Outfit& outfit, const std::string& categoryName) {
  try {
    int n = 0;
    if (!Tool::CategoryNumber(categoryName, &n)) return {};
    const Outfit& o = outfit;
    if (n == 3) {
      // Hair colour gives two results, the up layer first and the down layer second.
      return {CategoryController::GetItemData("03_HairColor", AfterSlash(At(o, 19))),
              CategoryController::GetItemData("03_HairColor", AfterSlash(At(o, 20)))};
    }
    const std::string& entry = At(o, n - 1);
    if (entry == kBase) return {};
    return {CategoryController::GetItemData(categoryName, AfterSlash(entry))};
  } catch (const std::exception&) {
    return {};
  }
}

// Always returns at least one entry: an empty string gives one empty entry, and "a,,b" gives
// three.
Outfit Split(const std::string& s) {
  Outfit out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(',', start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

// Stops at the first problem and describes it in `why`, which may be null. An empty entry is
// refused, as it is neither BASE nor a skin name.
bool IsOutfitString(const std::string& outfitString, std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  const Outfit entries = Split(outfitString);
  // The doll has 21 categories; a damaged line may be any length.
  constexpr size_t kMostEntries = 64;
  if (entries.size() < 2 || entries.size() > kMostEntries)
    return fail(fmt::format("{} entries, not 2 to {}", entries.size(), kMostEntries));
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    if (e == kBase) continue;
    const size_t slash = e.find('/');
    int n = 0;
    if (slash == std::string::npos || slash + 1 >= e.size() || !Tool::CategoryNumber(e.substr(0, slash), &n))
      return fail(fmt::format("entry {} \"{}\" is not BASE or a skin name", i + 1, e.substr(0, 40)));
    // "10_Shirt/Tee" is accepted only as the tenth entry, so a line with an entry missing or added
    // is noticed.
    if (n != static_cast<int>(i) + 1)
      return fail(fmt::format("entry {} \"{}\" belongs in place {}", i + 1, e.substr(0, 40), n));
    // Read as unsigned, so bytes from 0x80 up compare as large values and not as negative ones.
    for (const unsigned char c : e)
      if (c < 0x20 || c >= 0x7f) return fail(fmt::format("entry {} holds a control or non-ASCII byte", i + 1));
  }
  return true;
}

std::vector<std::string> OutfitLines(const std::string& text, const std::string& where) {
  std::vector<std::string> lines;
  int bad = 0, number = 0;
  std::string first;
  size_t start = 0;
  // The last line sets start to one past the size, which ends the loop. Text ending in a line
  // break yields one more empty line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank lines are skipped, so the number in the warning matches the text as an
    // editor shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string why;
    if (IsOutfitString(line, &why)) {
      lines.push_back(std::move(line));
    } else if (bad++ == 0) {
      first = fmt::format("line {}: {}", number, why);
    }
  }
  if (bad > 0)
    engine::log::Warn("{}: {} lines are not outfits and are skipped ({}); {} usable", where, bad, first, lines.size());
  else if (lines.empty())
    engine::log::Warn("{}: no starter looks in it; the default outfit is used", where);
  return lines;
}

// Split gives the same list back as long as it has at least one entry and no entry contains a
// comma.
std::string Join(const Outfit& outfit) {
  std::string s;
  for (size_t i = 0; i < outfit.size(); ++i) {
    if (i) s += ',';
    s += outfit[i];
  }
  return s;
}

}  // namespace SimpleDoll::OutfitRules

/*
 * Keeps the wardrobe's category and item list in one live component and answers lookups on it.
 * Text enters through Init, is turned into a list by Parse, is narrowed by Merge against the list
 * already held, and then loses any item still unpriced. An empty or refused remote text falls back
 * to the packaged catalog. The static lookups hand out pointers into the live list, which hold
 * only until the next load replaces it. Awake must have run before Init has any effect.
 */
#include "game/character/CategoryController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "sdk/providers/JsonRead.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/system/DataBaseManager.h"

namespace SimpleDoll {

namespace {
engine::Ref<CategoryController> g_live;

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  const size_t a = s.find_first_not_of(ws);
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(ws);
  return s.substr(a, b - a + 1);
}

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part, not an
// empty list.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

// Throws on a name without a number. Parse refuses such names with the same Tool::CategoryNumber
// test, so a list loaded through it does not throw here.
int NumberOf(const std::string& categoryName) {
  int n = 0;
  if (!Tool::CategoryNumber(categoryName, &n))
    throw std::runtime_error("category '" + categoryName + "' has no number");
  return n;
}

std::vector<CategoryData> Empty;
}  // namespace

CategoryController* CategoryController::Instance() { return g_live.Get(); }

std::vector<CategoryData>& CategoryController::CategoryDataList() {
  CategoryController* c = Instance();
  // Callers get a mutable reference, so the shared fallback is emptied on each call; otherwise an
  // entry added while no instance was live would show up in later lookups.
  Empty.clear();
  return c ? c->categoryData : Empty;
}

void CategoryController::Awake() {
  if (g_live && g_live.Get() != this) {
    node().world().Destroy(&node());
    return;
  }
  // Must come before Init, which finds the controller through Instance() and would otherwise
  // ignore the text with a warning.
  g_live = engine::Ref<CategoryController>(this);
  Init(dataDefault);
}

// The check matters for a duplicate that Awake turned away: its destruction must not unregister
// the controller still in use.
void CategoryController::OnDestroy() {
  if (g_live.Get() == this) g_live.Reset();
}

std::optional<std::vector<CategoryData>> CategoryController::Parse(const std::string& text, std::string* error,
                                                                  const std::string& where) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string why;
  const auto j = OmbrelSDK::jsonread::Parse(text, &why);
  if (!j) return fail(why);
  if (!j->is_array()) return fail(std::string("the catalog is JSON ") + j->type_name() + ", not a list of categories");
  // Every field is read with its type checked: a catalog with a mistyped field is refused whole
  // (the caller falls back), naming the first such field.
  OmbrelSDK::jsonread::Reader read(where);
  std::vector<CategoryData> out;
  size_t items = 0;
  int unpriced = 0;
  std::string firstUnpriced;
  for (const auto& jc : *j) {
    if (!jc.is_object()) return fail(std::string("a category is JSON ") + jc.type_name() + ", not an object");
    CategoryData c;
    c.categoryName = read.String(jc, "categoryName");
    c.isShow = read.Bool(jc, "isShow", true);
    int number = 0;
    if (!Tool::CategoryNumber(c.categoryName, &number))
      return fail("category '" + c.categoryName.substr(0, 40) + "' has no number");
    // The key test comes first because operator[] on a const json object must not be given a
    // missing key. An empty array passes; only a catalog without items in total is refused,
    // further down.
    if (!jc.contains("listItem") || !jc["listItem"].is_array())
      return fail("category '" + c.categoryName + "' has no item list");
    for (const auto& ji : jc["listItem"]) {
      if (!ji.is_object()) return fail("an item of " + c.categoryName + " is JSON " + ji.type_name() + ", not an object");
      ItemData it;
      it.itemName = read.String(ji, "itemName");
      // A cost the shop cannot charge (negative, beyond kMaxCost, or too large for any integer)
      // is not a price: the item is marked unpriced and keeps its packaged cost in Merge.
      it.cost = 0;
      // A missing or null cost leaves 0, so the item is free; only a number out of range becomes
      // unpriced.
      if (auto cost = ji.find("cost"); cost != ji.end() && !cost->is_null()) {
        if (!cost->is_number()) {
          read.Note(std::string("\"cost\" of ") + it.itemName + " is a " + cost->type_name() + ", not a number");
        } else {
          const double d = cost->get<double>();
          // The range test must precede the cast, since converting a double that does not fit an
          // int is undefined. The fraction is cut: 12.9 becomes 12, 1000000 is kept, and 1000001
          // or -5 becomes kUnpriced.
          if (std::isfinite(d) && d >= 0 && d <= kMaxCost) {
            it.cost = static_cast<int>(d);
          } else {
            it.cost = kUnpriced;
            if (unpriced++ == 0)
              firstUnpriced = it.itemName + " costs " + OmbrelSDK::jsonread::Preview(*cost, 30);
          }
        }
      }
      it.isShow = read.Bool(ji, "isShow", false);
      it.isDefault = read.Bool(ji, "isDefault", false);
      it.colorData = read.Strings(ji, "colorData");
      it.categoryName = read.String(ji, "categoryName");
      const int64_t pos = read.Int(ji, "posCell", 0, 0, 2);
      it.posCell = pos == 1 ? Tool::POSITION_CELL::LEFT : pos == 2 ? Tool::POSITION_CELL::RIGHT : Tool::POSITION_CELL::NONE;
      c.listItem.push_back(std::move(it));
      ++items;
    }
    out.push_back(std::move(c));
  }
  if (read.Problems() > 0) {
    const std::string first = read.First();
    read.Discard();  // the caller's refusal line says it
    return fail(first);
  }
  // An empty wardrobe is never what a catalog means.
  if (out.empty()) return fail("the catalog has no categories");
  if (items == 0) return fail("the catalog has no items");
  if (unpriced > 0)
    engine::log::Warn("{}: {} costs outside 0..{} refused ({}); the packaged cost stays", where, unpriced, kMaxCost,
                      firstUnpriced);
  return out;
}

// Works by removal from `incoming`, so its order and fields win. With incoming items A, B, C and
// current A, C, D the result is A, C: B is unknown and D is not offered. InitInstance passes the
// list already narrowed as `current`, so an item dropped by one remote catalog cannot come back
// through the next merge.
std::vector<CategoryData> CategoryController::Merge(std::vector<CategoryData> incoming,
                                                    const std::vector<CategoryData>& current,
                                                    const std::vector<std::string>& unlocks) {
  // Both loops run from the end so that an erase shifts only entries already checked.
  for (int ci = static_cast<int>(incoming.size()) - 1; ci >= 0; --ci) {
    CategoryData& nc = incoming[ci];
    const CategoryData* match = nullptr;
    for (const auto& oc : current)
      if (oc.categoryName == nc.categoryName) {
        match = &oc;
        break;
      }
    if (!match) {
      incoming.erase(incoming.begin() + ci);
      continue;
    }
    for (int ii = static_cast<int>(nc.listItem.size()) - 1; ii >= 0; --ii) {
      ItemData& item = nc.listItem[ii];
      bool found = false;
      for (const auto& oi : match->listItem)
        if (oi.itemName == item.itemName) {
          found = true;
          break;
        }
      if (!found) {
        nc.listItem.erase(nc.listItem.begin() + ii);
        continue;
      }
      // The item is known to exist in `match` here, so a refused cost can be replaced: a remote -5
      // against a held 300 ends as 300. With duplicate names the last one's cost counts.
      if (item.cost == kUnpriced) {
        for (const auto& oi : match->listItem)
          if (oi.itemName == item.itemName) item.cost = oi.cost;
      }
      if (CheckUnlockItem(item, unlocks)) item.cost = 0;
    }
  }
  return incoming;
}

void CategoryController::Init(const std::string& text) {
  if (CategoryController* c = Instance()) c->InitInstance(text);
  else engine::log::Warn("catalog text arrived before the catalog exists; ignored");
}

// Items whose price could not be read, in a catalog with nothing to take it from, leave the
// wardrobe rather than becoming free.
static void DropUnpriced(std::vector<CategoryData>& catalog, const std::string& where) {
  int dropped = 0;
  for (auto& c : catalog) {
    const auto before = c.listItem.size();
    std::erase_if(c.listItem, [](const ItemData& i) { return i.cost == CategoryController::kUnpriced; });
    dropped += static_cast<int>(before - c.listItem.size());
  }
  if (dropped > 0) engine::log::Warn("{}: {} items without a readable cost left out", where, dropped);
}

// Replaces the list outright, without Merge, so items an earlier remote catalog dropped are
// available again. If the packaged text fails, the list is not touched.
void CategoryController::UsePackaged() {
  if (dataDefault.empty()) {
    engine::log::Error("the packaged catalog {} is empty or missing; keeping {} categories", dataDefaultName,
                       categoryData.size());
    return;
  }
  std::string why;
  if (auto parsed = Parse(dataDefault, &why, dataDefaultName)) {
    categoryData = std::move(*parsed);
    DropUnpriced(categoryData, dataDefaultName);
  } else {
    // The packaged text ships with the build; if even it is broken the wardrobe stays as it was.
    engine::log::Error("the packaged catalog {} cannot be read ({}); keeping {} categories", dataDefaultName, why,
                       categoryData.size());
  }
}

void CategoryController::InitInstance(const std::string& text) {
  if (text.empty()) {
    UsePackaged();
    return;
  }
  // The packaged text itself comes through here first (Awake); anything else is the remote one.
  const bool packaged = &text == &dataDefault || text == dataDefault;
  const std::string where = packaged ? dataDefaultName : std::string("remote catalog (data_item)");
  std::string why;
  auto parsed = Parse(text, &why, where);
  if (!parsed) {
    // Falling back to UsePackaged here would only parse the same broken text again, so the list
    // held so far stays.
    if (packaged) {
      engine::log::Error("the packaged catalog {} cannot be read ({}); keeping {} categories", dataDefaultName, why,
                         categoryData.size());
      return;
    }
    engine::log::Warn("Parse json category error!!! Change to use data default");
    engine::log::Warn("catalog text rejected: {}", why);
    UsePackaged();
    return;
  }
  const DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  const std::vector<std::string> unlocks = Split(db ? db->GetItemUnlock() : std::string(), ',');
  // Merging against an empty list would remove every category, so the first load is taken whole.
  if (categoryData.empty()) {
    categoryData = std::move(*parsed);
    DropUnpriced(categoryData, where);
    return;
  }
  categoryData = Merge(std::move(*parsed), categoryData, unlocks);
  // Items the packaged catalog priced keep that price in Merge; none is left unpriced here.
  DropUnpriced(categoryData, where);
}

// Ignores whitespace around item names, unlike GetItemData, which needs an exact match. Category
// names must match exactly in both.
const ItemData* CategoryController::GetItemInCategory(const std::string& categoryName, const std::string& itemName) {
  const std::string want = Trim(itemName);
  for (const auto& c : CategoryDataList()) {
    if (c.categoryName != categoryName) continue;
    for (const auto& i : c.listItem)
      if (Trim(i.itemName) == want) return &i;
  }
  return nullptr;
}

const ItemData* CategoryController::GetItemData(const std::string& categoryName, const std::string& itemName) {
  for (const auto& c : CategoryDataList()) {
    if (c.categoryName != categoryName) continue;
    for (const auto& i : c.listItem)
      if (i.itemName == itemName) return &i;
  }
  return nullptr;
}

// A category that has the number but no default item does not end the search; a later one with the
// same number may still supply it.
const ItemData* CategoryController::GetItemDefault(int categoryNumber) {
  for (const auto& c : CategoryDataList()) {
    if (NumberOf(c.categoryName) != categoryNumber) continue;
    for (const auto& i : c.listItem)
      if (i.isDefault) return &i;
  }
  return nullptr;
}

// "BASE" is the answer when no default exists; it has no leading number, so
// CharacterController::DrawOutfit passes over it.
std::string CategoryController::GetNameDefault(int categoryNumber) {
  const ItemData* d = GetItemDefault(categoryNumber);
  return d ? d->GetSkinName() : "BASE";
}

std::string CategoryController::GetNameDefault(const std::string& categoryName) {
  for (const auto& c : CategoryDataList()) {
    if (c.categoryName != categoryName) continue;
    for (const auto& i : c.listItem)
      if (i.isDefault) return i.GetSkinName();
  }
  return "BASE";
}

std::string CategoryController::GameNameDefaultOnCategory(const CategoryData& category) {
  for (const auto& i : category.listItem)
    if (i.isDefault) return i.GetSkinName();
  return "BASE";
}

bool CategoryController::CheckUnlockItem(const ItemData& item, const std::vector<std::string>& unlocks) {
  const std::string skin = item.GetSkinName();
  for (const auto& u : unlocks)
    if (u == skin) return true;
  return false;
}

// Makes the item free in two places: at once in the held list, and for later merges through the
// stored unlock list. The second step runs even if the first did not find the item.
void CategoryController::UnlockItem(const ItemData& item) {
  for (auto& c : CategoryDataList()) {
    if (c.categoryName != item.categoryName) continue;
    bool done = false;
    for (auto& i : c.listItem)
      if (Trim(i.itemName) == Trim(item.itemName)) {
        i.cost = 0;
        done = true;
        break;
      }
    if (done) break;
  }
  // The comma is the separator InitInstance splits on. With nothing stored yet, unlocking skin X
  // writes ",X", which splits into an empty part and X.
  if (DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance())
    db->SetItemUnlock(db->GetItemUnlock() + "," + item.GetSkinName());
}

}  // namespace SimpleDoll

#include "game/character/CategoryController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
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
  Empty.clear();
  return c ? c->categoryData : Empty;
}

void CategoryController::Awake() {
  if (g_live && g_live.Get() != this) {
    node().world().Destroy(&node());
    return;
  }
  g_live = engine::Ref<CategoryController>(this);
  Init(dataDefault);
}

void CategoryController::OnDestroy() {
  if (g_live.Get() == this) g_live.Reset();
}

std::optional<std::vector<CategoryData>> CategoryController::Parse(const std::string& text, std::string* error) {
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_array()) throw std::runtime_error("the catalog is not a list of categories");
    std::vector<CategoryData> out;
    for (const auto& jc : j) {
      CategoryData c;
      c.categoryName = jc.value("categoryName", std::string());
      c.isShow = jc.value("isShow", true);
      if (!jc.contains("listItem") || !jc["listItem"].is_array())
        throw std::runtime_error("category '" + c.categoryName + "' has no item list");
      for (const auto& ji : jc["listItem"]) {
        ItemData it;
        it.itemName = ji.value("itemName", std::string());
        it.cost = ji.value("cost", 0);
        it.isShow = ji.value("isShow", false);
        it.isDefault = ji.value("isDefault", false);
        if (ji.contains("colorData")) it.colorData = ji["colorData"].get<std::vector<std::string>>();
        it.categoryName = ji.value("categoryName", std::string());
        const int pos = ji.value("posCell", 0);
        it.posCell = pos == 1 ? Tool::POSITION_CELL::LEFT : pos == 2 ? Tool::POSITION_CELL::RIGHT : Tool::POSITION_CELL::NONE;
        c.listItem.push_back(std::move(it));
      }
      out.push_back(std::move(c));
    }
    return out;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::vector<CategoryData> CategoryController::Merge(std::vector<CategoryData> incoming,
                                                    const std::vector<CategoryData>& current,
                                                    const std::vector<std::string>& unlocks) {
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
      if (!found) nc.listItem.erase(nc.listItem.begin() + ii);
      else if (CheckUnlockItem(item, unlocks)) item.cost = 0;
    }
  }
  return incoming;
}

void CategoryController::Init(const std::string& text) {
  if (CategoryController* c = Instance()) c->InitInstance(text);
  else engine::log::Warn("catalog text arrived before the catalog exists; ignored");
}

void CategoryController::UsePackaged() {
  std::string why;
  if (auto parsed = Parse(dataDefault, &why)) {
    categoryData = std::move(*parsed);
  } else {
    // The packaged text ships with the build; if even it is broken the wardrobe stays as it was.
    engine::log::Error("the packaged catalog cannot be read ({}); keeping {} categories", why, categoryData.size());
  }
}

void CategoryController::InitInstance(const std::string& text) {
  if (text.empty()) {
    UsePackaged();
    return;
  }
  std::string why;
  auto parsed = Parse(text, &why);
  if (!parsed) {
    engine::log::Warn("Parse json category error!!! Change to use data default");
    engine::log::Warn("catalog text rejected: {}", why);
    UsePackaged();
    return;
  }
  const DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  const std::vector<std::string> unlocks = Split(db ? db->GetItemUnlock() : std::string(), ',');
  if (categoryData.empty()) {
    categoryData = std::move(*parsed);
    return;
  }
  categoryData = Merge(std::move(*parsed), categoryData, unlocks);
}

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

const ItemData* CategoryController::GetItemDefault(int categoryNumber) {
  for (const auto& c : CategoryDataList()) {
    if (NumberOf(c.categoryName) != categoryNumber) continue;
    for (const auto& i : c.listItem)
      if (i.isDefault) return &i;
  }
  return nullptr;
}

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
  if (DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance())
    db->SetItemUnlock(db->GetItemUnlock() + "," + item.GetSkinName());
}

}  // namespace SimpleDoll

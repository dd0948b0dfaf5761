#pragma once
// The item catalog: the wardrobe's categories and items. Read from the packaged text at
// start; replaced by the remote catalog, which may only narrow the packaged one (drop,
// reorder, change fields), never add to it. Items in the player's unlock list become free.
// A remote cost outside the shop's range keeps the packaged cost.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/admintool/ItemData.h"

namespace SimpleDoll {

using Tool::CategoryData;
using Tool::ItemData;

class CategoryController : public engine::Component {
 public:
  // The packaged catalog text (the fallback for every failure) and its file, for the log.
  std::string dataDefault;
  std::string dataDefaultName = "Catalog/data_item.json";
  // The shop's prices: a catalog cost outside 0..kMaxCost is refused. kUnpriced marks an item
  // whose cost was refused, until Merge gives it the packaged one.
  static constexpr int kMaxCost = 1'000'000;
  static constexpr int kUnpriced = -1;
  std::vector<CategoryData> categoryData;

  // The live instance; none before one started or after it was destroyed.
  static CategoryController* Instance();
  static std::vector<CategoryData>& CategoryDataList();

  // Replaces the catalog with `text` merged against the current one.
  static void Init(const std::string& text);

  static const ItemData* GetItemInCategory(const std::string& categoryName, const std::string& itemName);
  static const ItemData* GetItemData(const std::string& categoryName, const std::string& itemName);
  static const ItemData* GetItemDefault(int categoryNumber);
  static std::string GetNameDefault(int categoryNumber);
  static std::string GetNameDefault(const std::string& categoryName);
  static std::string GameNameDefaultOnCategory(const CategoryData& category);
  static bool CheckUnlockItem(const ItemData& item, const std::vector<std::string>& unlocks);
  static void UnlockItem(const ItemData& item);

  // Parses a catalog text; nullopt (and `error`) when it is not a catalog, has a field of the
  // wrong type, a category without a number, or no items. A cost outside 0..kMaxCost reads as
  // kUnpriced, logged once under `where`.
  static std::optional<std::vector<CategoryData>> Parse(const std::string& text, std::string* error = nullptr,
                                                        const std::string& where = "catalog");
  // The merge itself, without the instance: `incoming` narrowed to what `current` has.
  static std::vector<CategoryData> Merge(std::vector<CategoryData> incoming, const std::vector<CategoryData>& current,
                                         const std::vector<std::string>& unlocks);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void InitInstance(const std::string& text);
  void UsePackaged();
};

}  // namespace SimpleDoll

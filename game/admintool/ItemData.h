#pragma once
// Wardrobe records: a category of the catalog and the items it offers.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace SimpleDoll::Tool {

enum class POSITION_CELL { NONE = 0, LEFT = 1, RIGHT = 2 };

struct ItemData {
  std::string itemName;
  int cost = 0;
  bool isShow = false;
  bool isDefault = false;
  std::vector<engine::Color> colors;  // authoring side; not in the catalog text
  std::vector<std::string> colorData;  // "r,g,b,a" strings, 0..255
  std::string categoryName;
  POSITION_CELL posCell = POSITION_CELL::NONE;

  ItemData() = default;
  // The dress-up screen's placeholder cells are made this way.
  ItemData(std::string name, std::string category)
      : itemName(std::move(name)), isShow(true), categoryName(std::move(category)) {}

  std::string GetSkinName() const { return categoryName + "/" + itemName; }
  std::string GetItemKey() const { return categoryName + "_" + itemName; }
  // The first colour string as a colour; white when there is none or it cannot be read.
  engine::Color GetColorMain() const;
  // Prepares the item for export: sets the category and syncs colours and colour strings.
  void UpdateData(const std::string& category);
};

struct CategoryData {
  std::string categoryName;
  std::vector<ItemData> listItem;
  bool isShow = true;

  CategoryData() = default;
  explicit CategoryData(std::string name) : categoryName(std::move(name)) {}
  CategoryData(std::string name, std::vector<ItemData> items) : categoryName(std::move(name)), listItem(std::move(items)) {}
};

// "r,g,b,a" with four integers 0..255 -> colour; false when malformed.
bool ParseColorString(const std::string& text, engine::Color* out);
std::string ToColorString(const engine::Color& c);
// The number before the first "_" of a category name; false when there is none.
bool CategoryNumber(const std::string& categoryName, int* out);

}  // namespace SimpleDoll::Tool

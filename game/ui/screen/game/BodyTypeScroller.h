#pragma once
// The wardrobe grid of the dress-up screen: a vertical recycling list of rows, each row a few
// item cells. A cell shows an item's thumbnail or colour swatch and its badges (worn, price,
// advertisement, new, theme hint, hair layer), and unlocks a locked item by rewarded
// advertisement or by money before the screen puts it on.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/ui/RecyclingList.h"
#include "game/admintool/ItemData.h"

namespace engine {
class Button;
class Image;
class LayoutElement;
class HorizontalLayoutGroup;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class GameScreen;

using CategoryPtr = std::shared_ptr<const SimpleDoll::Tool::CategoryData>;

// One row of the grid.
struct BodyTypeItemData {
  int index = 0;
  CategoryPtr type;
  std::vector<SimpleDoll::Tool::ItemData> data;

  BodyTypeItemData() = default;
  BodyTypeItemData(int i, CategoryPtr t, std::vector<SimpleDoll::Tool::ItemData> d)
      : index(i), type(std::move(t)), data(std::move(d)) {}
};

// The rows of a category: listed items only, `perRow` to a row, always at least one row.
std::vector<BodyTypeItemData> BuildRows(const CategoryPtr& category, int perRow);

class BodyTypeItem : public engine::Component {
 public:
  SimpleDoll::Tool::ItemData myData;
  CategoryPtr type;
  engine::Ref<GameScreen> screen;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Node> choosedBorder, selectionGO;
  engine::Ref<engine::Image> colorIcon, normalIcon;
  engine::Ref<engine::LayoutElement> myLayout;
  engine::Ref<engine::Node> adsGO, coinGO, likeGO, newGO, immersiveAd;
  engine::Ref<engine::Node> favouriteGO;  // the player's favourite mark
  engine::Ref<engine::Image> hairpartImg;
  // The layer in words on the swatch ("TOP" / "UNDER"), shown with the marker.
  engine::Ref<engine::Text> hairpartTxt;
  static constexpr const char* kHairUpText = "TOP";
  static constexpr const char* kHairDownText = "UNDER";
  engine::Ref<engine::Node> coinTxtNode;
  engine::SpritePtr hairpartDown, hairpartUp;
  bool isChoosed = false;

  void Init(const CategoryPtr& category, const SimpleDoll::Tool::ItemData* data);
  void SetChoosedUI();
  void SetNormalUI();
  void SetCellSize(float size);
  void ShowImmersiveAd();
  // The hair-layer marker and its word; no word hides both.
  void ShowHairPart(const engine::SpritePtr& picture, const char* word);
  void OnClickMyBtn();
  bool IsAdLocked() const;
  bool IsCoinLocked() const;
  // The thumbnail this cell asked for last ("" for swatches and hidden cells).
  const std::string& thumbnailPath() const { return thumbPath_; }
  // Back to the cell's layout name ("item" + its place in the row) while it shows nothing.
  void ForgetName();

 protected:
  void Awake() override;

 private:
  void LoadThumbnail(const std::string& path);
  void Unlocked(const SimpleDoll::Tool::ItemData& item);
  // Stores the item as unlocked; false (and the player told) when the write failed.
  static bool StoreUnlock(const SimpleDoll::Tool::ItemData& item);
  std::string thumbPath_;
  std::string slotName_;
  int loadGeneration_ = 0;
};

class BodyTypeRowItem : public engine::Component {
 public:
  static constexpr float DELAY_TIME = 0.15f;
  std::vector<engine::Ref<BodyTypeItem>> items;
  BodyTypeItemData myData;
  engine::Ref<engine::HorizontalLayoutGroup> myLayout;
  engine::Ref<engine::Node> content;
  engine::Ref<GameScreen> screen;

  void SetData(const BodyTypeItemData& data);
  void RefreshCellView() { SetData(myData); }

 protected:
  void OnDisable() override;

 private:
  engine::Task SlideIn(float delay);
  engine::RoutineHandle slide_;
};

class BodyTypeScroller : public engine::Component, public engine::IRecyclingListSource {
 public:
  std::vector<BodyTypeItemData> data;
  engine::Ref<engine::RecyclingList> scroller;
  engine::Ref<GameScreen> screen;
  // Cells per row and their padding and spacing (set by the screen's multi-screen layout).
  int cellsPerRow = 4;
  float cellSize = 204, cellSpacing = 54, padLeft = 102;

  void Init();
  void LoadLargeData();
  void LoadSmallData();
  // Redraws the rows in sight with their current data.
  void RefreshVisible();

  int CellCount() const override { return static_cast<int>(data.size()); }
  float CellSize(int index) const override;
  engine::Node* CreateCellView(int templateId, engine::Node& content) override;
  void BindCell(int index, engine::Node& view) override;

  // A row view with `cellsPerRow` cells, the shape the list recycles.
  static BodyTypeRowItem* BuildRow(engine::Node& parent, int cellsPerRow, float cellSize, float spacing,
                                   float padLeft, GameScreen* screen);
};

}  // namespace CoreUI

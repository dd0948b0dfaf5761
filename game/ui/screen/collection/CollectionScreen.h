#pragma once
// A picture book of outfits by theme: a title bar with the page's theme between previous and
// next buttons (15 pages: "ALL" and the 14 themes, wrapping round), a list of picture rows, and
// a switch between a light and a dark presentation.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/RecyclingList.h"

class CollectionSwitchButton;

namespace engine {
class Button;
class HorizontalLayoutGroup;
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class CollectionScreen;

struct CollectionData {
  int id = 0;
  std::string topic;
  std::vector<std::string> names;
};

struct CollectionRowData {
  int index = 0;
  std::vector<std::string> names;
};

enum class CollectionMode { Light = 0, Dark = 1 };

// The pages of "Collection/pages.json": [{"id", "topic", "names"}]; malformed entries are
// skipped with a log line.
std::vector<CollectionData> ParseCollectionPages(const std::string& json, const std::string& what);
// Page 0: every name of every page once, sorted; another page: its names (none when missing).
std::vector<std::string> CollectionNamesOf(const std::vector<CollectionData>& pages, int theme);
// "ALL" for page 0, the page's topic in upper case, "?" for a page that does not exist.
std::string CollectionTitleOf(const std::vector<CollectionData>& pages, int theme);
// Rows of `perRow` names; at least one row.
std::vector<CollectionRowData> CollectionRowsOf(const std::vector<std::string>& names, int perRow);

class CollectionItem : public engine::Component {
 public:
  engine::Ref<engine::Image> myImg;
  engine::Ref<engine::Node> bub;
  engine::Ref<CollectionScreen> screen;
  void Init(const std::string& imgName);
  void Refresh();
};

class CollectionRowItem : public engine::Component {
 public:
  static constexpr float DELAY_TIME = 0.15f;
  engine::Ref<engine::Image> topBar;
  engine::SpritePtr darkTop, lightTop, darkBottom, lightBottom;
  engine::Ref<engine::Image> bottomImg;
  engine::Ref<engine::Node> content;
  engine::Ref<engine::HorizontalLayoutGroup> layout;
  std::vector<engine::Ref<CollectionItem>> items;
  engine::Ref<CollectionScreen> screen;
  CollectionRowData data;

  void SetData(const CollectionRowData& d);
  void RefreshCellView();

 private:
  void RefreshItems();
};

class CollectionScroller : public engine::Component, public engine::IRecyclingListSource {
 public:
  static constexpr float kRowHeight = 340;
  std::vector<CollectionRowData> data;
  engine::Ref<engine::RecyclingList> scroller;
  engine::Ref<CollectionScreen> screen;
  int cellsPerRow = 3;

  void Init();
  int CellCount() const override { return static_cast<int>(data.size()); }
  float CellSize(int) const override { return kRowHeight; }
  engine::Node* CreateCellView(int templateId, engine::Node& content) override;
  void BindCell(int index, engine::Node& view) override;
};

class CollectionScreen : public engine::Component {
 public:
  static constexpr int kPages = 15;  // "ALL" and 14 themes
  std::vector<CollectionData> lstData;
  int theme = 0;
  CollectionMode mode = CollectionMode::Light;
  int direction = 0;
  engine::Ref<engine::Node> topRect, bottomRect;
  engine::Ref<engine::Button> homeBtn, prevBtn, nextBtn;
  engine::Ref<CollectionSwitchButton> modeBtn;
  engine::Ref<engine::Text> title1, title2;
  bool isTitle1 = true;
  engine::Ref<engine::Image> lightBg, darkBg;
  std::string lightFullBg = "Collection/bg_light.jpg", darkFullBg = "Collection/bg_dark.jpg";
  engine::Ref<engine::Node> titleCover;
  engine::Ref<CollectionScroller> scroller;
  float topHeight = 205;
  float titleDuration = 0.5f;
  engine::Vec2 topPos{0, -110};
  engine::Vec2 leftTitlePos{-300, 6}, midTitlePos{0, 6}, rightTitlePos{300, 6};

  void Show();
  std::vector<std::string> GetCurrentCollectionData() const { return CollectionNamesOf(lstData, theme); }
  std::string GetTitleValue() const { return CollectionTitleOf(lstData, theme); }
  void SwitchDarkMode();
  void SwitchLightMode();
  void OnClickPrevBtn();
  void OnClickNextBtn();
  void OnClickHomeBtn();
  // The window changed shape while the book shows: the bars and rows sized again.
  void OnCanvasResized();

 protected:
  void Awake() override;

 private:
  void ChangePage(int step);
  void CoverTitle();
  void SwitchMode(CollectionMode m);
  engine::Task DirectionBack();
  engine::RoutineHandle direction_;
};

// The screen's layout, registered under "collectionScr".
engine::Node* BuildCollectionScreen(engine::Node* parent);

}  // namespace CoreUI

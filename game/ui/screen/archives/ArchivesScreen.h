#pragma once
// The gallery of saved looks: a two-column grid of thumbnail cards, newest first, with up to two
// native advertisement cards mixed in. A card opens the archive popup; back goes home (or to
// the progress track when the player climbed the leaderboard meanwhile).
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/RecyclingList.h"

namespace engine {
class Button;
class HorizontalLayoutGroup;
class Image;
class LayoutElement;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class ArchivesScreen;

// The ids of the two advertisement cards.
constexpr int kArchiveAdFirst = -998;
constexpr int kArchiveAdSecond = -999;

struct ArchivesItemData {
  int index = 0;
  std::vector<int> ids;
  ArchivesItemData(int i, std::vector<int> list) : index(i), ids(std::move(list)) {}
};

// The live ids newest first (amount down to 1, deleted ones left out), with the ad cards placed
// when `withAds`, cut into rows of two; never fewer than one row.
std::vector<ArchivesItemData> BuildArchiveRows(int amount, const std::vector<int>& deleted, bool withAds);

class ArchivesItem : public engine::Component {
 public:
  static constexpr int kPictureSide = 400;  // cell pictures are decoded at most this large
  engine::Ref<engine::Image> content;
  engine::Ref<engine::LayoutElement> myLayout;
  engine::Ref<engine::Text> nameTxt;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Node> contentGO, nativeAd, immersiveAd;
  std::string myPath;
  int myId = 0;

  void Init(int id);
  void SetCellSize(float size);
  void OnClickMyButton();

 private:
  std::shared_ptr<int> loadToken_;  // a newer bind drops an older load
};

class ArchivesDoubleItem : public engine::Component {
 public:
  std::vector<engine::Ref<ArchivesItem>> items;
  engine::Ref<engine::HorizontalLayoutGroup> layout;
  std::unique_ptr<ArchivesItemData> myData;

  void SetData(const ArchivesItemData& data);
  void SetCellSize(float size);
  void RefreshCellView();
};

class ArchivesScroller : public engine::Component, public engine::IRecyclingListSource {
 public:
  std::vector<ArchivesItemData> _data;
  engine::Ref<engine::RecyclingList> scroller;
  engine::Ref<ArchivesScreen> screen;
  float spacing = 50, padLeft = 0;

  void Init();
  void LoadLargeData();
  void LoadSmallData();
  void LoadLargeDataButton_OnClick() { LoadLargeData(); }
  void LoadSmallDataButton_OnClick() { LoadSmallData(); }

  int CellCount() const override { return static_cast<int>(_data.size()); }
  float CellSize(int index) const override;
  engine::Node* CreateCellView(int templateId, engine::Node& content) override;
  void BindCell(int index, engine::Node& view) override;

 protected:
  void OnEnable() override;
};

class ArchivesScreen : public engine::Component {
 public:
  engine::Ref<engine::Button> backBtn;
  engine::Ref<ArchivesScroller> archivesScroll;
  engine::Ref<engine::Node> archivesRect, bannerRect;
  engine::Ref<engine::Text> emptyTxt;
  float cellSize = 400;
  float archivesHei = 1720;
  engine::Vec2 backBtnPos{85, -110};
  engine::Vec2 bannerPos{0, -115};
  float topHei = 245;

  void Show();
  void Refresh();
  void ReloadData();
  float GetCellSize() const { return cellSize; }
  void OnClickBackButton();
  void MultiScreen();
  void TransitionEffectUI();
  // The window changed shape while the gallery shows: sizes again, cards made anew.
  void OnCanvasResized();

 protected:
  void Awake() override;
};

// The screen's layout, registered under "archivesScr".
engine::Node* BuildArchivesScreen(engine::Node* parent);

}  // namespace CoreUI

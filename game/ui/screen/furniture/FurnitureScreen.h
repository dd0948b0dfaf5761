#pragma once
// The room list: one large card per room (its picture, title and furnishing progress; current,
// open or locked) and, with the advertisement switches on, an advertisement card after the last
// open room. Tapping an open room zooms its card over the screen and enters the room.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RecyclingList.h"

namespace engine {
class Button;
class Image;
class Node;
class Slider;
class Text;
}  // namespace engine

namespace CoreUI {

class FurnitureScreen;

struct FurnitureRoomItemData {
  int id = 0;  // a room id, or the advertisement card's
};

class FurnitureRoomItem : public engine::Component {
 public:
  int id = 0;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Image> img, label, border;
  engine::Ref<engine::Slider> progress;
  engine::Ref<engine::Text> progressTxt;
  engine::Ref<engine::Node> lockGO, guideHand, myLayout, immersiveAd;

  inline static const engine::Color CURRENT_BORDER{0.39607844f, 0.7882353f, 0.4509804f, 1};
  inline static const engine::Color LOCKED_TINT{0.5f, 0.5f, 0.5f, 1};
  static constexpr const char* LOCKED_NOTICE = "Furnish the room before to open this one";

  void SetData(int _id);
  void SetCurrentUI();
  void SetUnlockedUI();
  void SetLockedUI();
  void OnClickMyBtn();

 protected:
  void Awake() override;
};

class FurnituresScroller : public engine::Component, public engine::IRecyclingListSource {
 public:
  static constexpr float CELL_SIZE = 772;
  std::vector<FurnitureRoomItemData> _data;
  engine::Ref<engine::RecyclingList> scroller;

  void Init();
  void LoadLargeData();
  void LoadSmallData();
  void LoadLargeDataButton_OnClick() { LoadLargeData(); }
  void LoadSmallDataButton_OnClick() { LoadSmallData(); }

  int CellCount() const override { return static_cast<int>(_data.size()); }
  float CellSize(int) const override { return CELL_SIZE; }
  engine::Node* CreateCellView(int templateId, engine::Node& content) override;
  void BindCell(int index, engine::Node& view) override;

 protected:
  void OnEnable() override { Init(); }
};

class FurnitureScreen : public engine::Component {
 public:
  // ---- set by the layout ----
  engine::Ref<engine::Button> backBtn;
  engine::Ref<FurnituresScroller> scroll;
  engine::Ref<engine::Node> topRect, bottomRect;
  engine::Ref<engine::Node> coverContent, cover;
  engine::Ref<engine::Image> coverImg;
  engine::Ref<engine::Node> tempRect;
  engine::Ref<engine::Node> guideHand;
  float bottomHei = 0;
  // The card picture's height: the zoom scales it to the screen's height.
  static constexpr float PICTURE_HEIGHT = 461;

  void Show();
  void TransitionEffectUI();
  void ShowInsideEffect(FurnitureRoomItem* item);
  void OnClickBackButton();

 protected:
  void Awake() override;

 private:
  bool entering_ = false;
};

// The screen's layout, registered under "furnitureScr".
engine::Node* BuildFurnitureScreen(engine::Node* parent);

}  // namespace CoreUI

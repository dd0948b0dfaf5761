#pragma once
// One category tab of the dress-up screen: the category's icon on a tab that shows a highlight
// while it is the current one. A tap asks the screen to show the category.
#include "engine/scene/Component.h"
#include "game/admintool/ItemData.h"

namespace engine {
class Button;
class Image;
class Node;
}  // namespace engine

namespace CoreUI {

class GameScreen;

class BodyTabItem : public engine::Component {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Node> choosedBG;
  engine::Ref<GameScreen> screen;
  SimpleDoll::Tool::CategoryData myData;
  int myIndex = 0;

  void Init(int index, const SimpleDoll::Tool::CategoryData& data);
  void SetChoosedUI();
  void SetNormalUI();
  bool IsChoosed() const;
  void OnClickMyBtn();

 protected:
  void Awake() override;
};

}  // namespace CoreUI

#pragma once
// The theme of a battle look: its picture, one line of description and the theme's hint items
// as recommendations. The start button closes it and the doll makes its entrance. A replacing
// background configuration entry brings its own picture, text and items.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/ui/base/BasePopupController.h"
#include "game/ui/screen/game/HintItemData.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class RecommendItem : public engine::Component {
 public:
  engine::Ref<engine::Image> icon;
  // Shows the item's packaged thumbnail ("Thumbnails/" + item key) and the slot.
  void Init(const std::string& itemName);
};

// Wobbles its rectangle between two rotations while enabled: a 0.5 s pause, over to
// `finishVt` in `duration`, back to `startVt` in 0.6 of it, again and again.
class AutoRotateAngle : public engine::Component {
 public:
  engine::Ref<engine::Node> myRect;
  engine::Vec3 startVt{0, 0, -8}, finishVt{0, 0, 8};
  float duration = 0.5f;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Node* Rect();
  engine::Task Wobble();
  engine::RoutineHandle wobble_;
};

class HintPopup : public BasePopupController {
 public:
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Button> startBtn;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Text> titleTxt;  // the theme's title from its hint list
  std::vector<engine::Ref<RecommendItem>> items;
  engine::Ref<engine::Node> nativeAd, immersiveAd;
  const std::array<std::string, 10> Descriptions{
      "Friends gather for the best time of our lives!",
      "Summer is here, let's dress to impress.",
      "A cool spring wind breezes through you.",
      "The music is all that matters! Let's dance!",
      "Time to take the spotlight! You are a star!",
      "Dress up to suit the mature atmosphere.",
      "Romantic is the best word to describe this scenery.",
      "A healthy body makes a healthy mind. Time to exercise!",
      "A place of dreams, magic, and adventures!",
      "There is no place like home, where our true self is.",
  };
  const std::array<std::string, 10> SwitchDescriptions{
      "Friends gather for the best time of our lives!",
      "Summer is here, let's dress to impress.",
      "Love is in the air. Be the bride of your dreams",
      "The music is all that matters! Let's dance!",
      "You are the spotlight of the gala dinner. Dress up!",
      "Dress up to suit the mature atmosphere.",
      "Pumpkins, spiders, skeletons - It\u2019s the spookiest night of the year.",
      "A healthy body makes a healthy mind. Time to exercise!",
      "Dress like the prettiest princess of your fantasy.",
      "There is no place like home, where our true self is.",
  };
  // The picture asked for by the last Show (a data-folder path).
  std::string backgroundPath;

  void Show(int themeId);
  void OnClickStartButton();

 protected:
  void Awake() override;

 private:
  void Fill(int themeId);
  void ShowItems(const std::vector<std::string>& keys);
};

// The layout under `parent` (registered as "hintPop"); returns the popup's root, inactive.
engine::Node* BuildHintPopup(engine::Node* parent);

}  // namespace CoreUI

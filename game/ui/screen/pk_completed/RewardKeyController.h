#pragma once
// The result screen's key reward: the key counter slides in, a big key grows, wiggles and flies
// into the counter's icon, and the count goes up.
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class RewardKeyController : public engine::Component {
 public:
  engine::Ref<engine::Node> tempRect;
  engine::Ref<engine::Node> keyRect;  // the counter
  engine::Ref<engine::Image> keyEff;  // the big key
  engine::Ref<engine::Node> fakeRect;  // the key icon in the counter: where the big key lands
  engine::Ref<engine::Text> keyTxt;

  void SetDefault();
  void ShowKeys();
  void ShowEffect(std::function<void()> completedAct);
  void Moving(std::function<void()> completedAct);
  void MovingIn();
};

}  // namespace CoreUI

#pragma once
// A gift box that falls from the top of the dress-up screen; when it lands, or when it is
// tapped while falling, its lid flies off and the gift popup opens (after any gift popup that
// is already up has closed).
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace CoreUI {

class DropGiftItem : public engine::Component {
 public:
  static constexpr int GIFT_VALUE = 50;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Node> myRect, topRect;
  engine::Vec2 beginPos, endPos;
  float duration = 0;

  void Drop();
  void Hide();
  void Kill();
  void OnClickMyBtn();
  bool IsOpened() const { return opened_; }

 protected:
  void Awake() override;

 private:
  void StopAll();
  engine::Task WaitForPopupThenOpen();
  engine::RoutineHandle landing_;
  bool opened_ = false;
  bool killed_ = false;  // shrinking away: it never opens
};

}  // namespace CoreUI

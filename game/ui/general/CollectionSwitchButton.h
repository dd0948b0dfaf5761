#pragma once
// A sliding toggle (light and dark mode of the collection): a knob that travels between two
// positions over a slider that fills behind it. Knob and fill always move at one speed,
// TRUE_DISTANCE layout units per TRUE_DURATION, so a tap that reverses a running move takes
// only as long as the distance left.
#include <functional>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvent.h"

class CollectionSwitchButton : public engine::Component {
 public:
  using Action = std::function<void()>;

  static constexpr float TRUE_DISTANCE = 106;
  static constexpr float TRUE_DURATION = 0.25f;

  engine::Ref<engine::Node> switchRect;  // the knob; its Image shows onSwitch or offSwitch
  engine::Ref<engine::Slider> slider;
  engine::Vec2 turnOnPos{0, 0}, turnOffPos{0, 0};
  engine::SpritePtr onSwitch, offSwitch;
  engine::UiEvent<> turnOnEvent, turnOffEvent;
  bool isOn = false;
  float sliderWid = 0;  // measured when the switch is created

  void SetData(bool _isOn, Action turnOnAct, Action turnOffAct);
  void TurnedOnSwitch();
  void TurnedOffSwitch();
  void TurningOn();
  void TurningOff();
  void OnClickSwitch();

 protected:
  void Awake() override;

 private:
  void ShowAtOnce(bool on);
  void MoveTo(bool on);
};

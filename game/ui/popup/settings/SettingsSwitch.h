#pragma once
// The settings popup's icon switch: a tap flips it and runs the bound action; on shows the
// `onSp` icon with both images white, off the `offSp` icon with both tinted `offColor`.
// A stand-in with the same SetData contract as the shared switch widget, so the popup's fields
// can change to that type once it exists without touching the popup's logic.
#include <functional>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Image;
class Button;
}  // namespace engine

namespace CoreUI {

class SettingsSwitch : public engine::Component {
 public:
  using Action = std::function<void()>;

  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::Image> iconImg;
  engine::SpritePtr onSp, offSp;
  engine::Color offColor{0.75f, 0.75f, 0.75f, 1};
  static constexpr float TRUE_DURATION = 0.25f;
  bool isOn = false;

  // Shows the state at once (no action runs) and binds what a tap to on or to off does.
  void SetData(bool _isOn, Action turnOnAct, Action turnOffAct);
  void TurnedOnSwitch();
  void TurnedOffSwitch();
  void TurningOn();
  void TurningOff();
  // What a tap does.
  void Toggle();

 protected:
  void Awake() override;

 private:
  void Look(bool on, bool animate);
  Action turnOnAct_, turnOffAct_;
};

}  // namespace CoreUI

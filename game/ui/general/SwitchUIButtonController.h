#pragma once
// An on/off icon switch (sound and music in the settings): on shows onSp with both images
// white, off shows offSp with both images tinted grey. A layout that gives the background a
// picture per state (onBgSp, offBgSp: a teal button and a white one that the tint turns grey)
// has it change with the icon, so off reads grey rather than as a darker shade of on. A tap on the button of the same object
// flips the state and raises the matching event; SetData binds the events to animating the
// look and then the caller's action.
#include <functional>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEvent.h"

namespace CoreUI {

class SwitchUIButtonController : public engine::Component {
 public:
  using Action = std::function<void()>;

  static constexpr float TRUE_DURATION = 0.25f;
  const engine::Color offColor{0.75f, 0.75f, 0.75f, 1};

  engine::Ref<engine::Image> bgImg, iconImg;
  engine::SpritePtr onSp, offSp;
  engine::SpritePtr onBgSp, offBgSp;  // optional
  engine::UiEvent<> turnOnEvent, turnOffEvent;
  bool isOn = false;

  // Sets the state without animation or events and binds the actions.
  void SetData(bool _isOn, Action turnOnAct, Action turnOffAct);
  void TurnedOnSwitch();
  void TurnedOffSwitch();
  void TurningOn();
  void TurningOff();
  // What a tap does: flip and raise the event of the new state.
  void OnClickSwitch();

 protected:
  void Awake() override;

 private:
  void Look(bool on, bool animate);
};

}  // namespace CoreUI

/*
 * A tap flips isOn and raises turnOnEvent or turnOffEvent; the listeners that SetData installs
 * change the look and then run the caller's action. Every change of look goes through Look, which
 * swaps the pictures at once and either sets the tint or animates it.
 */
#include "game/ui/general/SwitchUIButtonController.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTweens.h"
#include "game/ui/general/UIHooks.h"

namespace CoreUI {

void SwitchUIButtonController::Awake() {
  auto* btn = node().GetComponent<engine::Button>();
  if (!btn) return;
  // Listeners added to the button before Awake are dropped, so a tap does not reach them.
  btn->RemoveAllListeners();
  engine::Ref<SwitchUIButtonController> self(this);
  btn->AddListener([self] {
    if (self) self->OnClickSwitch();
  });
}

void SwitchUIButtonController::OnClickSwitch() {
  const bool wasOn = isOn;
  isOn = !isOn;
  if (wasOn) turnOffEvent.Invoke();
  else turnOnEvent.Invoke();
}

void SwitchUIButtonController::SetData(bool _isOn, Action turnOnAct, Action turnOffAct) {
  isOn = _isOn;
  Look(isOn, false);
  // Replaces the actions of an earlier SetData instead of adding to them.
  turnOnEvent.RemoveAllListeners();
  turnOffEvent.RemoveAllListeners();
  engine::Ref<SwitchUIButtonController> self(this);
  turnOnEvent.AddListener([self, turnOnAct = std::move(turnOnAct)] {
    if (self) self->TurningOn();
    RunAction(turnOnAct, "switch on action");
  });
  turnOffEvent.AddListener([self, turnOffAct = std::move(turnOffAct)] {
    if (self) self->TurningOff();
    RunAction(turnOffAct, "switch off action");
  });
}

// These four leave isOn alone and raise no event.
void SwitchUIButtonController::TurnedOnSwitch() { Look(true, false); }
void SwitchUIButtonController::TurnedOffSwitch() { Look(false, false); }
void SwitchUIButtonController::TurningOn() { Look(true, true); }
void SwitchUIButtonController::TurningOff() { Look(false, true); }

void SwitchUIButtonController::Look(bool on, bool animate) {
  const engine::Color target = on ? engine::Color::White() : offColor;
  if (iconImg) iconImg->sprite = on ? onSp : offSp;
  // Needs both backgrounds; with one missing, the button keeps the picture it has.
  if (bgImg && onBgSp && offBgSp) bgImg->sprite = on ? onBgSp : offBgSp;
  for (engine::Image* img : {bgImg.Get(), iconImg.Get()}) {
    if (!img) continue;
    // Killed even when not animating, or a running tint would overwrite the colour set here.
    engine::KillTweensOf(world(), img);
    if (animate) engine::DoColor(*img, target, TRUE_DURATION);
    else img->color = target;
  }
}

}  // namespace CoreUI

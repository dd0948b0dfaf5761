/*
 * A tap flips isOn and raises turnOnEvent or turnOffEvent; the listeners that SetData installs
 * then move the knob and the fill and run the caller's action. SetData also shows the starting
 * state without any animation. ShowAtOnce and MoveTo do the drawing, and both kill running tweens
 * first, so the latest call decides where the parts end up.
 */
#include "game/ui/general/CollectionSwitchButton.h"

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/ui/general/UIHooks.h"

void CollectionSwitchButton::Awake() {
  // The slider must be set before this runs: MoveTo needs the width to turn a slider value into a
  // distance.
  if (slider) sliderWid = slider->node().Size().x;
  auto* btn = node().GetComponent<engine::Button>();
  if (!btn) return;
  btn->RemoveAllListeners();
  engine::Ref<CollectionSwitchButton> self(this);
  btn->AddListener([self] {
    if (self) self->OnClickSwitch();
  });
}

void CollectionSwitchButton::OnClickSwitch() {
  const bool wasOn = isOn;
  // Flipped before the event, so listeners already read the new state.
  isOn = !isOn;
  if (wasOn) turnOffEvent.Invoke();
  else turnOnEvent.Invoke();
}

void CollectionSwitchButton::SetData(bool _isOn, Action turnOnAct, Action turnOffAct) {
  isOn = _isOn;
  ShowAtOnce(isOn);
  // Without the clearing, a second SetData would leave the old actions running beside the new
  // ones.
  turnOnEvent.RemoveAllListeners();
  turnOffEvent.RemoveAllListeners();
  engine::Ref<CollectionSwitchButton> self(this);
  turnOnEvent.AddListener([self, turnOnAct = std::move(turnOnAct)] {
    if (self) self->TurningOn();
    CoreUI::RunAction(turnOnAct, "switch on action");
  });
  turnOffEvent.AddListener([self, turnOffAct = std::move(turnOffAct)] {
    if (self) self->TurningOff();
    CoreUI::RunAction(turnOffAct, "switch off action");
  });
}

// These four change only the look; isOn stays as it is.
void CollectionSwitchButton::TurnedOnSwitch() { ShowAtOnce(true); }
void CollectionSwitchButton::TurnedOffSwitch() { ShowAtOnce(false); }
void CollectionSwitchButton::TurningOn() { MoveTo(true); }
void CollectionSwitchButton::TurningOff() { MoveTo(false); }

void CollectionSwitchButton::ShowAtOnce(bool on) {
  if (slider) {
    engine::KillTweensOf(world(), slider.Get());
    slider->SetValue(on ? 1.0f : 0.0f);
  }
  if (switchRect) {
    engine::KillTweensOf(world(), switchRect.Get());
    if (auto* img = switchRect->GetComponent<engine::Image>()) img->sprite = on ? onSwitch : offSwitch;
    switchRect->SetAnchoredPosition(on ? turnOnPos : turnOffPos);
  }
}

void CollectionSwitchButton::MoveTo(bool on) {
  // Linear, so the knob and the fill keep one steady speed and stay side by side.
  const float perUnit = TRUE_DURATION / TRUE_DISTANCE;
  if (switchRect) {
    engine::KillTweensOf(world(), switchRect.Get());
    if (auto* img = switchRect->GetComponent<engine::Image>()) img->sprite = on ? onSwitch : offSwitch;
    const engine::Vec2 target = on ? turnOnPos : turnOffPos;
    // The time follows the distance left: a knob going from -35 to 35 has 70 units to cover, 70 *
    // 0.25 / 106, about 0.165 s.
    const float distance = (target - switchRect->anchoredPosition()).Length();
    engine::AnchorMove(switchRect.Get(), target, distance * perUnit).SetEase(engine::Ease::Linear);
  }
  if (slider) {
    engine::KillTweensOf(world(), slider.Get());
    const float v = slider->value();
    const float left = on ? 1 - v : v;
    engine::DoValue(*slider, on ? 1.0f : 0.0f, left * sliderWid * perUnit).SetEase(engine::Ease::Linear);
  }
}

/*
 * Keeps an on/off state, draws it and runs the action bound to each change. SetData sets the state
 * without running anything; Toggle flips it, redraws with a fade and then runs the matching
 * action. The drawing goes through Look, and the four Turned/Turning methods change only the
 * picture, leaving isOn as it was.
 */
#include "game/ui/popup/settings/SettingsSwitch.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

namespace CoreUI {

void SettingsSwitch::Awake() {
  if (auto* button = node().GetComponent<engine::Button>()) {
    // Clears earlier listeners so that one tap flips the switch once.
    button->RemoveAllListeners();
    button->AddListener([this] { Toggle(); });
  }
}

void SettingsSwitch::SetData(bool _isOn, Action turnOnAct, Action turnOffAct) {
  isOn = _isOn;
  Look(isOn, false);
  turnOnAct_ = std::move(turnOnAct);
  turnOffAct_ = std::move(turnOffAct);
}

void SettingsSwitch::Toggle() {
  const bool wasOn = isOn;
  isOn = !isOn;
  const Action& act = wasOn ? turnOffAct_ : turnOnAct_;
  // Drawn before the action runs, so a throwing action leaves the switch flipped in both state and
  // picture.
  Look(isOn, true);
  if (!act) return;
  try {
    act();
  } catch (const std::exception& e) {
    engine::log::Warn("settings switch action failed: {}", e.what());
  }
}

void SettingsSwitch::TurnedOnSwitch() { Look(true, false); }
void SettingsSwitch::TurnedOffSwitch() { Look(false, false); }
void SettingsSwitch::TurningOn() { Look(true, true); }
void SettingsSwitch::TurningOff() { Look(false, true); }

void SettingsSwitch::Look(bool on, bool animate) {
  const engine::Color target = on ? engine::Color::White() : offColor;
  if (iconImg && (on ? onSp : offSp)) iconImg->sprite = on ? onSp : offSp;
  for (engine::Image* img : {bgImg.Get(), iconImg.Get()}) {
    if (!img) continue;
    // Ends a fade still running from an earlier tap, which would otherwise compete for the same
    // colour.
    engine::KillTweensOf(world(), img);
    if (animate && engine::TweenManager::Of(world())) {
      engine::DoColor(*img, target, TRUE_DURATION);
    } else {
      img->color = target;
    }
  }
}

}  // namespace CoreUI

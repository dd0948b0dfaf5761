#pragma once
// Code-built layouts of the shared widgets, with pictures from the interface kit. Each returns
// its component with the fields set; nodes are named after the fields they fill.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

class CollectionSwitchButton;

namespace CoreUI {

class UIGuideController;
class MoneyUIController;
class HeartUIController;
class RewardEffectController;
class SwitchUIButtonController;

// Full-screen under `parent`, inactive: darkImg (a tap on it raises cancelEvent, which cancels
// the guide) and handRect ("UI/hand.png").
UIGuideController* BuildGuide(engine::Node* parent, const std::string& name = "guide");

// "UI/counter_coin.png" / "UI/counter_heart.png" (300 x 96) with the number in the pill.
MoneyUIController* BuildMoneyUI(engine::Node* parent, engine::Vec2 pos, const std::string& name = "moneyUI");
HeartUIController* BuildHeartUI(engine::Node* parent, engine::Vec2 pos, const std::string& name = "heartUI");

// Stretched over `parent`, inactive: tempRect and `poolSize` icons "item 0".. showing `icon`
// ("UI/fly_coin.png", "UI/fly_heart.png", "UI/fly_key.png").
RewardEffectController* BuildRewardEffect(engine::Node* parent, const std::string& icon, int poolSize,
                                          const std::string& name = "rewardEffect");

// A round button with an icon that switches between UI/Icons/<iconOn>.png and <iconOff>.png.
SwitchUIButtonController* BuildIconSwitch(engine::Node* parent, const std::string& name, engine::Vec2 pos,
                                          const std::string& iconOn, const std::string& iconOff);

}  // namespace CoreUI

// The light/dark toggle: the slider's fill shows "UI/switch_light.png" over "UI/switch_dark.png"
// (150 x 80), the knob "UI/switch_knob_sun.png" when on and "UI/switch_knob_moon.png" when off.
CollectionSwitchButton* BuildCollectionSwitch(engine::Node* parent, const std::string& name, engine::Vec2 pos);

#pragma once
// Code-built layouts of the shared widgets, with pictures from the interface kit. Each returns
// its component with the fields set; nodes are named after the fields they fill.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

class CollectionSwitchButton;

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace CoreUI {

class UIGuideController;
class MoneyUIController;
class HeartUIController;
class RewardEffectController;
class SwitchUIButtonController;

// What AddCounterFace made: the number and, when it was given an action, the invisible button
// over the picture's plus.
struct CounterFace {
  engine::Text* value = nullptr;
  engine::Button* plus = nullptr;
};

// Dresses a counter's rectangle with a counter picture ("UI/counter_coin.png" and its twins:
// the icon at the left end, a bar, a plus at the right end). The ends scale with the height, so
// the icon stays round at any size; the number sits in the bar between them and shrinks to fit
// (seven digits and more) rather than running over the icon or the plus. The plus runs `onPlus`
// (it should lead to where that currency is earned); without one it stays a picture.
CounterFace AddCounterFace(engine::Node* counter, const std::string& picture, const std::string& valueName,
                           float fontSize, bool displayFont, std::function<void()> onPlus = {});

// The toast: a node of `parent`, inactive until a message shows, holding a rounded plum panel
// (drawn first) and the message in cream on it, a little above the middle of the screen.
// The panel is the node's rectangle, so FitToast sizes the node to each message.
inline constexpr float kToastFontSize = 56;
engine::Text* BuildToast(engine::Node* parent, const std::string& name = "notiTxt");
// Sizes the toast's node to its one-line text plus a margin; a message too long for
// `maxWidth` is drawn smaller so that the panel, no wider than maxWidth, still holds it.
void FitToast(engine::Text& toast, float maxWidth);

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

#pragma once
// The scoring screen's two info panels (the player's above, the rival's below) with the names,
// the score plates, the VS emblem and the countdown; the end of the countdown starts the scoring.
#include <functional>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class BattlePointUIController;
class CountdownOpponent;
class DoubleVFXController;
class SingleVFXController;

class BattleInfoUIController : public engine::Component {
 public:
  engine::Ref<engine::Node> leftRect, rightRect;
  engine::Ref<engine::Text> playerNameTxt, opponentNameTxt;
  engine::Ref<BattlePointUIController> playerPoint, opponentPoint;
  engine::Ref<CountdownOpponent> countdown;
  engine::Ref<engine::Image> vsBG, lightImg;
  engine::Ref<DoubleVFXController> emergeVfx;
  engine::Ref<SingleVFXController> vsFlash;
  // What runs when the countdown ends (the scoring screen's timeline).
  std::function<void()> onCountdownEnd;

  void Init();
  void MoveUI();
  void Countdown(float time, std::function<void()> completedAct);
  void ScaleUpPointText();
  void StartChangingPlayerPoint(float time, int currentValue, int endValue);
  void StartChangingOpponentPoint(float time, int currentValue, int endValue);
  void ShowPlayerName(const std::string& name);
  void ShowOpponentName(const std::string& name);
  // Puts the emblem, flash and emerge effect back under the panels (after the top-most layer).
  void ReturnDecorations();
  // Seconds a name of `length` characters takes to type in, from the call.
  static float NameTypingSeconds(size_t length) { return 0.66f + 0.15f * static_cast<float>(length); }

 private:
  engine::Task TypeName(engine::Ref<engine::Text> text, std::string name);
  void AfterCountdown();
  engine::RoutineHandle playerName_, opponentName_;
};

}  // namespace CoreUI

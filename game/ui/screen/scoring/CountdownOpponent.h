#pragma once
// The countdown over the VS emblem while the rival's look is awaited: "00:03" down to "00:00".
#include <functional>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace CoreUI {

class CountdownOpponent : public engine::Component {
 public:
  engine::Ref<engine::Text> timeTxt;

  void Countdown(float time, std::function<void()> completedAct);

 private:
  engine::Task Counting(float time, std::function<void()> completedAct);
  engine::RoutineHandle counting_;
};

}  // namespace CoreUI

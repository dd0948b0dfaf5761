/*
 * Pops a timer into view, steps its text once a second, then runs the caller's callback and hides.
 * Countdown may be called again mid-run: it kills the old tweens and stops the old coroutine
 * first, so two loops never count at once.
 */
#include "game/ui/screen/scoring/CountdownOpponent.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/extensions/Extensions.h"
#include "game/sound/SoundManager.h"

namespace CoreUI {

void CountdownOpponent::Countdown(float time, std::function<void()> completedAct) {
  if (timeTxt) timeTxt->SetText(Extensions::ConvertFloatToTimeString(time - 0.1f));
  engine::KillTweensOf(world(), &node());
  node().SetLocalScale(0.1f);
  node().SetActive(true);
  engine::Scale(&node(), 1.0f, 0.3f);
  if (auto* s = CoreSound::SoundManager::Instance()) s->PlaySound("Waiting");
  if (counting_.Valid()) StopCoroutine(counting_);
  counting_ = StartCoroutine(Counting(time, std::move(completedAct)));
}

engine::Task CountdownOpponent::Counting(float time, std::function<void()> completedAct) {
  // The fraction is dropped: 3.7 gives three one-second steps, and a time below 1 goes straight to
  // "00:00".
  for (int i = static_cast<int>(time); i >= 1; --i) {
    if (timeTxt) timeTxt->SetText(Extensions::ConvertFloatToTimeString(i - 0.1f));
    auto second = engine::WaitSeconds(1.0f);
    co_await second;
  }
  if (timeTxt) timeTxt->SetText("00:00");
  // Cleared first, so a callback that calls Countdown again does not stop the coroutine it is
  // running in.
  counting_ = {};
  try {
    if (completedAct) completedAct();
  } catch (const std::exception& e) {
    engine::log::Warn("CountdownOpponent: the completion failed: {}", e.what());
  }
  node().SetActive(false);
}

}  // namespace CoreUI

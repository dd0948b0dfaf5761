/*
 * Sends a burst of pooled icons from one node to another and times a counter to their arrival.
 * StartEffect stores the values and callbacks, converts both nodes to effect positions and passes
 * them to RandomItemPos, which starts the icons and notes the earliest and latest arrival. Those
 * times schedule the count with its sound, then the hiding and completion. Each burst resets
 * lastRValue and isInf, which steer the radii, while burstSerial_ tells overlapping bursts apart.
 */
#include "game/ui/general/reward_effect/RewardEffectController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "game/system/CONFIG.h"
#include "game/ui/general/UIHooks.h"

namespace CoreUI {

namespace {
constexpr const char* kCollectSound = "Collect";
}

void RewardEffectController::StartEffect(int _currentValue, int _targetValue, engine::Node* startTrans,
                                         engine::Node* finishTrans, int amountItem, CountAction act,
                                         Action _completedAct) {
  // With nothing to count up, such as 50 to 50, the effect hides and neither act nor completedAct
  // is called.
  if (_currentValue >= _targetValue) {
    node().SetActive(false);
    return;
  }
  currentValue = _currentValue;
  targetValue = _targetValue;
  myAct = std::move(act);
  completedAct = std::move(_completedAct);
  const engine::Vec2 start = InEffectRect(startTrans);
  const engine::Vec2 target = InEffectRect(finishTrans);
  node().SetActive(true);
  RandomItemPos(start, target, amountItem);
}

// Moves tempRect to the world point and reads back its anchored position; the next call overwrites
// it, so only the returned copy counts. A null node, or a matrix without an inverse, gives (0, 0).
engine::Vec2 RewardEffectController::InEffectRect(engine::Node* trans) {
  if (!trans) return {0, 0};
  const engine::Vec3 world = trans->WorldPosition();
  if (tempRect) {
    tempRect->SetWorldPosition(world);
    return tempRect->anchoredPosition();
  }
  bool ok = false;
  const engine::Affine inv = node().WorldMatrix().Inverse(&ok);
  return ok ? inv.TransformPoint(world).xy() : engine::Vec2{0, 0};
}

// Keeps neighbouring radii at least R_DIS apart. After 300 only 100 to 180 fits, since 420 exceeds
// MAX_DIS; after 150 only 270 to 350 fits. Between 220 and 230 both sides are open, so isInf picks
// one and flips.
float RewardEffectController::NextRadius(float last) {
  engine::Random& rng = world().visualRandom;
  if (last < 0) return rng.Range(MIN_DIS, MAX_DIS);
  std::optional<float> r1, r2;
  if (last - R_DIS > MIN_DIS) r1 = rng.Range(MIN_DIS, last - R_DIS);
  if (last + R_DIS < MAX_DIS) r2 = rng.Range(last + R_DIS, MAX_DIS);
  if (!r1) {
    isInf = false;
    return r2.value_or(MAX_DIS);
  }
  if (!r2) {
    isInf = true;
    return *r1;
  }
  const float r = isInf ? *r1 : *r2;
  isInf = !isInf;
  return r;
}

void RewardEffectController::RandomItemPos(engine::Vec2 startPos, engine::Vec2 targetPos, int amountItem) {
  float tMax = 0, tMin = 10000;
  lastRValue = -1;
  isInf = true;
  engine::Random& rng = world().visualRandom;
  float theta = static_cast<float>(rng.Range(0, 180));
  const bool boxRaised = UIHooks::RemoteBool(world(), DataCore::CONFIG::Show_MREC);
  const float raise = boxRaised ? UIHooks::UIHeight(world()) * 0.5f - MREC_BOX_OFFSET : 0;
  int flying = 0;
  for (size_t i = 0; i < lstItem.size(); ++i) {
    RewardEffectItem* item = lstItem[i].Get();
    if (!item) continue;
    // The slot index decides, so an empty slot below amountItem uses up a place, and a larger
    // amount flies no more than the pool holds.
    if (static_cast<int>(i) >= amountItem) {
      item->node().SetActive(false);
      continue;
    }
    const float r = NextRadius(lastRValue);
    const float rad = theta * engine::kDeg2Rad;
    const engine::Vec2 pos1{r * std::cos(rad), r * std::sin(rad) + raise};
    item->SetData(startPos, pos1, targetPos);
    item->StartMoving();
    // PAUSE is not in this sum: the count starts 0.35 s before the first landing, and END_HOLD,
    // 0.4 s, still outlasts the last one.
    const float c = item->GetDelayTime() + item->GetTime1() + item->GetTime2();
    tMax = std::max(tMax, c);
    tMin = std::min(tMin, c);
    theta += rng.Range(20.0f, 28.0f);
    lastRValue = r;
    ++flying;
  }
  // No icon flew (an empty pool): count and finish at once rather than in 10000 s.
  if (flying == 0) tMin = tMax = 0;

  // A newer burst owns the effect: an older one's end still runs its callbacks but leaves the
  // effect and the sound to the newer one.
  const uint64_t burst = ++burstSerial_;
  engine::Ref<RewardEffectController> self(this);
  // Copied because a newer burst overwrites the members while these calls wait.
  const int from = currentValue, to = targetValue;
  CountAction count = myAct;
  Action done = completedAct;
  StartDelayAction(tMin, [self, count, span = tMax - tMin, from, to] {
    if (count) RunAction([&] { count(span, from, to); }, "reward counter");
    if (!self) return;
    UIHooks::StopSound(self->world(), kCollectSound);
    UIHooks::PlaySound(self->world(), kCollectSound);
  });
  StartDelayAction(tMax + END_HOLD, [self, done, burst] {
    if (self && self->burstSerial_ == burst) {
      self->node().SetActive(false);
      UIHooks::StopSound(self->world(), kCollectSound);
    }
    RunAction(done, "reward effect completion");
  });
}

// On game time as a delayed call rather than a routine: hiding the effect (an older burst
// ending) must not cancel what a newer burst scheduled.
void RewardEffectController::StartDelayAction(float time, Action act) {
  // Zero runs act inside this call: with no icon flying, the count comes at once with span 0 and
  // completion follows 0.4 s later.
  if (time <= 0) return RunAction(act, "delayed action");
  engine::DelayedCall(world(), time, [act = std::move(act)] { RunAction(act, "delayed action"); })
      .SetTarget(static_cast<const engine::Object*>(this));
}

void RewardEffectController::StartDelayAction(int frame, Action act) {
  if (frame <= 0) return RunAction(act, "delayed action");
  if (!node().activeInHierarchy()) {
    engine::log::Debug("RewardEffectController: hidden, the frame-delayed action runs now");
    return RunAction(act, "delayed action");
  }
  StartCoroutine(DelayFrames(frame, std::move(act)));
}

// Taking act by value lets the coroutine keep it after the caller returns.
engine::Task RewardEffectController::DelayFrames(int frame, Action act) {
  auto wait = engine::WaitFrames(frame);
  co_await wait;
  RunAction(act, "delayed action");
}

}  // namespace CoreUI

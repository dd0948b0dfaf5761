/*
 * Drives one score plate: it slides in, its frame widens, and its number pops up and counts one
 * unit at a time. The point field holds the final value from the start of a count, while the label
 * catches up through the coroutine in counting_. Setting a point or starting a new count stops the
 * one before, so a single coroutine writes the label.
 */
#include "game/ui/screen/scoring/BattlePointUIController.h"

#include <cstdlib>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace CoreUI {

void BattlePointUIController::SetPoint(int p) {
  point = p;
  // Stopped before the label is written, or the old count would go on to overwrite the new value.
  if (counting_.Valid()) StopCoroutine(counting_);
  counting_ = {};
  if (pointTxt) {
    engine::KillTweensOf(world(), &pointTxt->node());
    pointTxt->node().SetLocalScale(1.0f);
  }
  Show();
}

void BattlePointUIController::SetPointScaleZero() {
  if (pointTxt) pointTxt->node().SetLocalScale(0.0f);
}

void BattlePointUIController::Show() {
  if (pointTxt) pointTxt->SetText(std::to_string(point));
}

void BattlePointUIController::InitEffect(float x, float y) {
  if (!frameRect) return;
  // The frame starts with no width, then opens to 275 after the slide. The number follows at 0.66
  // + 0.5 = 1.16 s, and its growth shows only if SetPointScaleZero hid it before.
  frameRect->SetAnchoredPosition({75, 0});
  frameRect->SetSizeDelta({0, 107});
  engine::Ref<BattlePointUIController> self(this);
  engine::AnchorMove(&node(), {x, y}, 0.66f).SetEase(engine::Ease::OutBack).OnComplete([self] {
    if (!self || !self->frameRect) return;
    engine::SizeDelta(self->frameRect.Get(), {275, 107}, 0.5f).OnComplete([self] {
      if (self && self->pointTxt) engine::Scale(&self->pointTxt->node(), 1.0f, 0.25f);
    });
  });
}

void BattlePointUIController::ScaleUpText() {
  if (!pointTxt) return;
  engine::Node* n = &pointTxt->node();
  // An earlier pop would pull on the same scale.
  engine::KillTweensOf(world(), n);
  engine::Ref<engine::Node> r(n);
  engine::Scale(n, 2.0f, 0.25f).OnComplete([r] {
    if (r) engine::Scale(r.Get(), 1.0f, 0.2f);
  });
}

void BattlePointUIController::StartChangingPoint(bool player, float time, int currentValue, int endValue) {
  isPlayer = player;
  point = endValue;
  if (counting_.Valid()) StopCoroutine(counting_);
  counting_ = StartCoroutine(PointChanging(time, currentValue, endValue));
}

engine::Task BattlePointUIController::PointChanging(float time, int currentValue, int endValue) {
  const int k = std::abs(endValue - currentValue);
  // Equal values leave the label's text and scale as they are.
  if (k == 0) co_return;
  const int step = endValue > currentValue ? 1 : -1;
  int value = currentValue;
  // Each step falls due time / k after the last one; waiting for the due time rather than
  // for time / k each step keeps frame rounding from adding up over the count.
  const double start = world().time.time;
  int steps = 0;
  // The loop stops one unit short and Show writes the final value: 0 to 4 in 2 s has steps due at
  // 0.5, 1.0 and 1.5 s, and the last of them goes straight on to 4. A difference of 1 skips the
  // loop and shows the result at once.
  while (std::abs(endValue - value) > 1) {
    const double due = start + time * (++steps) / k;
    engine::World* w = &world();
    auto wait = engine::WaitUntil([w, due] { return w->time.time >= due; });
    co_await wait;
    value += step;
    if (pointTxt) pointTxt->SetText(std::to_string(value));
  }
  Show();
  // Brings the number to its normal size from whatever scale it had during the count.
  if (pointTxt) engine::Scale(&pointTxt->node(), 1.0f, 0.15f);
}

}  // namespace CoreUI

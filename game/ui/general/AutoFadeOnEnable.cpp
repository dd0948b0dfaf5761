/*
 * Restarts a linear fade of the Image on the same node at each enable, and kills it wherever it
 * stands on disable.
 */
#include "game/ui/general/AutoFadeOnEnable.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

namespace CoreUI {

void AutoFadeOnEnable::OnEnable() {
  if (duration <= 0) return;
  auto* img = node().GetComponent<engine::Image>();
  if (!img) return;
  // A fade still running would go on writing the same alpha, so it is killed first.
  engine::KillTweensOf(world(), img);
  img->color.a = 0;
  engine::DoFade(*img, 1, duration).SetEase(engine::Ease::Linear);
}

void AutoFadeOnEnable::OnDisable() {
  if (duration <= 0) return;
  if (auto* img = node().GetComponent<engine::Image>()) engine::KillTweensOf(world(), img);
}

}  // namespace CoreUI

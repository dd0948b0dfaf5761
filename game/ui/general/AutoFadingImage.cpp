/*
 * Each enable clears the image's tweens and starts one endless sequence with the image as its
 * target, which lets OnDisable find and kill it.
 */
#include "game/ui/general/AutoFadingImage.h"

#include "engine/scene/World.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UiTweens.h"

namespace CoreUI {

void AutoFadingImage::OnEnable() {
  if (!img) return;
  engine::KillTweensOf(world(), img.Get());
  // A run stopped in mid-fade leaves a partial alpha, so the start resets it.
  img->color = engine::Color::White();
  engine::NewSequence(world())
      .AppendInterval(delay)
      .Append(engine::DoFade(*img, 0, time * 0.5f).SetEase(engine::Ease::Linear))
      .Append(engine::DoFade(*img, 1, time).SetEase(engine::Ease::Linear))
      .SetLoops(-1)
      .SetTarget(static_cast<const engine::Object*>(img.Get()));
}

void AutoFadingImage::OnDisable() {
  if (img) engine::KillTweensOf(world(), img.Get());
}

}  // namespace CoreUI

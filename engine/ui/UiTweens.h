#pragma once
// Tweens of interface values, each targeting the component it animates: KillTweensOf(world,
// &component) stops them, and they end by themselves when the component is destroyed.
//
//   DoFade(*img, 0, 0.3f).SetEase(Ease::InQuad).OnComplete([n] { n->SetActive(false); });
//   DoValue(*progress, 1, 2.0f).SetRealtime();
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

namespace engine {

// The alpha of an Image, a Text or any Graphic.
inline TweenHandle DoFade(Graphic& g, float endAlpha, float duration) {
  Ref<Graphic> r(&g);
  return To(
             g.world(), std::function<float()>([r] { return r ? r->color.a : 0.0f; }),
             std::function<void(float)>([r](float a) {
               if (r) r->color.a = a;
             }),
             endAlpha, duration)
      .SetTarget(static_cast<const Object*>(&g));
}

inline TweenHandle DoColor(Graphic& g, Color end, float duration) {
  Ref<Graphic> r(&g);
  return To(
             g.world(), std::function<Color()>([r] { return r ? r->color : Color::White(); }),
             std::function<void(Color)>([r](Color c) {
               if (r) r->color = c;
             }),
             end, duration)
      .SetTarget(static_cast<const Object*>(&g));
}

inline TweenHandle DoFade(CanvasGroup& g, float endAlpha, float duration) {
  Ref<CanvasGroup> r(&g);
  return To(
             g.world(), std::function<float()>([r] { return r ? r->alpha : 0.0f; }),
             std::function<void(float)>([r](float a) {
               if (r) r->alpha = a;
             }),
             endAlpha, duration)
      .SetTarget(static_cast<const Object*>(&g));
}

// The listeners hear every step when notify is on.
inline TweenHandle DoValue(Slider& s, float end, float duration, bool notify = true) {
  Ref<Slider> r(&s);
  return To(
             s.world(), std::function<float()>([r] { return r ? r->value() : 0.0f; }),
             std::function<void(float)>([r, notify](float v) {
               if (!r) return;
               if (notify) r->SetValue(v);
               else r->SetValueWithoutNotify(v);
             }),
             end, duration)
      .SetTarget(static_cast<const Object*>(&s));
}

}  // namespace engine

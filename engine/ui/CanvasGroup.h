#pragma once
// Controls a whole subtree: its alpha multiplies everything drawn below it, blocksRaycasts
// false lets pointers pass through the subtree to whatever lies behind, and interactable false
// turns off the buttons, sliders and fields below it (they show their disabled look).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawContext.h"

namespace engine {

class Node;

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;

  void OnPushDraw(DrawContext& ctx) override { ctx.alpha *= Clamp01(alpha); }
  void OnPushRaycast(RaycastContext& ctx) override {
    if (!blocksRaycasts) ctx.blocked = true;
    if (!interactable) ctx.interactable = false;
  }

  bool BlocksSubtreeInteraction() const override { return enabled() && !interactable; }
  float SubtreeAlpha() const override { return enabled() ? Clamp01(alpha) : 1.0f; }

  // Whether every enabled group from `n` up to its root allows interaction.
  static bool AllowsInteraction(const Node& n);
  // The product of the enabled groups' alphas from `n` up.
  static float AlphaOf(const Node& n);
};

}  // namespace engine

#include "engine/ui/CanvasGroup.h"

#include "engine/scene/Node.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const Node& n) {
  for (const Node* p = &n; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->interactable) return false;
  return true;
}

float CanvasGroup::AlphaOf(const Node& n) {
  float a = 1;
  for (const Node* p = &n; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled()) a *= Clamp01(g->alpha);
  return a;
}

}  // namespace engine

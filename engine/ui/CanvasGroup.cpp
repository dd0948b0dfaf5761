/*
 * Answers subtree questions by climbing from a node to its root and asking the components on the
 * way, the node's own included; nothing is cached.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/Node.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const Node& n) {
  for (const Node* p = &n; p; p = p->parent())
    for (auto& c : p->components())
      if (c->BlocksSubtreeInteraction()) return false;
  return true;
}

float CanvasGroup::AlphaOf(const Node& n) {
  float a = 1;
  for (const Node* p = &n; p; p = p->parent())
    for (auto& c : p->components()) a *= c->SubtreeAlpha();
  return a;
}

}  // namespace engine

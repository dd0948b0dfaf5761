/*
 * Measures the node on each constrained axis, then writes both axes with one SetSize.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/Node.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

void ContentSizeFitter::Apply() {
  // A resize may set off a layout group that calls Apply again; the nested call does nothing.
  if (applying_) return;
  applying_ = true;
  Vec2 size = node().Size();
  const FitMode modes[2] = {horizontalFit, verticalFit};
  for (int a = 0; a < 2; ++a) {
    if (modes[a] == FitMode::Unconstrained) continue;
    const float v = modes[a] == FitMode::MinSize ? layout::MinSize(node(), a) : layout::PreferredSize(node(), a);
    (a == 0 ? size.x : size.y) = v;
  }
  node().SetSize(size);  // no change, no notification
  applying_ = false;
}

}  // namespace engine

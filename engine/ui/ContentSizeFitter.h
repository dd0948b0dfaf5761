#pragma once
// Sizes its node to the minimum or preferred size of what is on it (a layout group, a Text,
// an Image), per axis; the other axis is left alone.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Resizes now; a layout group on the same node calls it before it places its children.
  void Apply();

 protected:
  void LateUpdate() override { Apply(); }

 private:
  bool applying_ = false;
};

}  // namespace engine

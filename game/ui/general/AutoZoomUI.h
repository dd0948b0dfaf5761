#pragma once
// A breathing zoom, forever: from minSize grow to maxSize, then from maxSize shrink back. A
// zero size or a duration that is not positive leaves the scale at (1, 1).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"

namespace CoreUI {

class AutoZoomUI : public engine::Component {
 public:
  engine::Vec2 minSize{1, 1}, maxSize{1, 1};
  float zoominDuration = 0, zoomoutDuration = 0;
  engine::Ease zoominEase = engine::Ease::OutQuad, zoomoutEase = engine::Ease::OutQuad;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace CoreUI

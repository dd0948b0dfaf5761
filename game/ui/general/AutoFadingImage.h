#pragma once
// A blinking picture: opaque white, then forever: wait `delay`, fade out over time / 2, fade
// back in over `time`. Restarts on every enable; stops when disabled.
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace CoreUI {

class AutoFadingImage : public engine::Component {
 public:
  engine::Ref<engine::Image> img;
  float time = 1;
  float delay = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace CoreUI

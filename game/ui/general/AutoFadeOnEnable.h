#pragma once
// Fades the image on its own object in from transparent over `duration` each time the object
// is enabled; a duration of 0 leaves the image untouched.
#include "engine/scene/Component.h"

namespace CoreUI {

class AutoFadeOnEnable : public engine::Component {
 public:
  float duration = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace CoreUI

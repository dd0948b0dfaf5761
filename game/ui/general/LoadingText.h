#pragma once
// The loading word with growing dots: "LOADING", "LOADING.", "LOADING..", "LOADING..." in a
// cycle, one every 0.2 s, starting again from "LOADING" on every enable.
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace CoreUI {

class LoadingText : public engine::Component {
 public:
  static constexpr float STEP = 0.2f;

  engine::Ref<engine::Text> loadingTxt;

 protected:
  void OnEnable() override;

 private:
  engine::Task Cycle();
  void SetLoadingText(const std::string& value);
};

}  // namespace CoreUI

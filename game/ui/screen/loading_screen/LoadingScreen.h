#pragma once
// The first loading screen of the main scene: covers the screen while the doll is dressed in a
// starter outfit and the home screen is made behind it; stays at least MINIMUM_LOAD_TIME of
// connected time once the close is asked for, closes by itself after 9 s of connected time, and
// hands over to the home screen through the transition. Offline nothing counts: it waits.
#include <functional>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"

namespace CoreUI {

class LoadingScreen : public engine::Component {
 public:
  static constexpr float MINIMUM_LOAD_TIME = 3.5f;
  static constexpr float kAutoCloseSeconds = 9.0f;

  float countTimeHide = 0;
  float countTimeShow = 0;
  // While the screen counts, resume advertisements must not appear over it; the service layer
  // wires this to its skip flag.
  std::function<void(bool skip)> setSkipResumeAds;

  void Show();
  void EndFirstLoading(bool waitMinTime);
  void DelayToHide();
  void Hide();
  bool IsShowing() const;

 protected:
  void Update() override;

 private:
  engine::Task DressAfterAFrame(int line);
  engine::Task WaitMinimumThenHide();
  bool closing_ = false;
};

}  // namespace CoreUI

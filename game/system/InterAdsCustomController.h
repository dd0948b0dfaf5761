#pragma once
// The dimming overlay shown for a moment before an interstitial (and a resume ad): it hides the
// banners, fades in over 0.3 s, waits 0.3 s more and then asks for the interstitial. Its fade
// and wait run on real time, so it works while game time is stopped.
#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {
class CanvasGroup;
}

namespace InterAds {

class InterAdsCustomController : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kWaitSeconds = 0.3f;

  // The one in the scene (the coordinator's `interAds`), or null.
  static InterAdsCustomController* Instance();
  // A stretched, inactive overlay named "interAds" under `parent`.
  static InterAdsCustomController* Build(engine::Node* parent);

  engine::Ref<engine::CanvasGroup> myGroup;

  void ShowInter() { Show(false); }
  void ShowResume() { Show(true); }
  void Hide();
  bool IsActive() const { return node().activeInHierarchy(); }

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Show(bool resume);
  engine::Task Run(bool resume);
  engine::RoutineHandle routine_;
};

}  // namespace InterAds

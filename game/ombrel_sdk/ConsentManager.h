#pragma once
// The consent step before advertisements start. On a desktop the consent service is our own:
// a region that requires consent ("eea") asks with a popup until the player has decided once;
// the decision is kept in the preferences, so later runs go straight on. Any other region
// needs no form and advertisements proceed at once.
//
// A "no" still lets advertisements run, not personalised; the analytics sink hears every answer
// (SDKManager::SetConsent): after a "no" nothing is sent, attribution is not kept and no event
// carries a device or advertising identifier.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace CoreUI {
class ConsentPopupController;
}

namespace OmbrelSDK {

enum class ConsentDecision { None = -1, Declined = 0, Accepted = 1 };

class ConsentManager : public engine::Component {
 public:
  using Action = std::function<void()>;
  static ConsentManager* Instance;
  static constexpr const char* kDecisionKey = "consent_decision";

  // ---- set before the node is activated ----
  bool _isDebug = false;  // ask as if in the EEA, whatever the region
  std::vector<std::string> _testDeviceIds;
  std::string region = "none";  // "eea" requires a form
  engine::Ref<CoreUI::ConsentPopupController> form;  // the popup; empty: no form can be shown

  void InitConsent(Action callback, Action pauseFunc, Action resumeFunc);
  void Init();
  void PauseGame();
  void ResumeGame();

  bool FormRequired() const;
  ConsentDecision Decision() const;
  // Personalised or not, ads may be requested once a decision exists or none is required.
  bool CanRequestAds() const;
  bool FormShowing() const { return formShowing_; }

  // The form's answer (its buttons call this).
  void OnFormDismissed(ConsentDecision decision);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Finish(ConsentDecision decision);
  Action _callback, _pauseFunc, _resumeFunc;
  bool formShowing_ = false;
};

}  // namespace OmbrelSDK

#pragma once
// The ads switch: decides once per run, at the first remote-configuration result, whether any
// advertisement runs. On the first launch the switch takes `_isEnableQC`; afterwards it is the
// stored "hien_qc", which a fetch overwrites. After consent is settled it either starts the
// mediation and the ad formats, or ends the first loading with no advertisement for the run.
#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace OmbrelSDK {

class CheckQC : public engine::Component {
 public:
  using Action = std::function<void()>;
  static CheckQC* Instance;

  // ---- set before the node is activated ----
  bool _isEnableQC = true;
  // `--ads off`: the switch reads as off for this run whatever is stored.
  bool forceOff = false;
  // Settles consent, then runs `done`; `pause` / `resume` stop and restart game time while a
  // consent form is up. Empty: consent is not required and `done` runs at once.
  std::function<void(Action done, Action pause, Action resume)> initConsent;

  bool _isAndroidPlatform = true;

  bool CheckCondition() const;
  // Set once the switch has been decided (true: ads run).
  bool Decided() const { return decided_; }
  bool AdsOn() const { return adsOn_; }

  static bool CheckUniqueKey(const std::string& eventName);
  static void SetUniqueKey(const std::string& eventName);
  static int BoolToInt(bool value) { return value ? 1 : 0; }
  static bool IntToBool(int value) { return value == 1; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnFetched(bool success);
  void OnConsentDone();
  int listener_ = 0;
  bool heard_ = false;
  bool decided_ = false;
  bool adsOn_ = false;
};

}  // namespace OmbrelSDK

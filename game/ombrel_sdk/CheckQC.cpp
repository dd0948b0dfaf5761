/*
 * Seeds the stored switch on a first launch, then waits for one remote-configuration result and
 * settles consent before acting on the switch. Awake registers the listener, OnFetched takes the
 * first result, and OnConsentDone makes the decision and either starts ads or ends the first
 * loading. The flags heard_ and decided_ keep these two steps to one run per object.
 */
#include "game/ombrel_sdk/CheckQC.h"

#include <fmt/format.h>

#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/ServicesManager.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/manager/UIManager.h"

namespace OmbrelSDK {

CheckQC* CheckQC::Instance = nullptr;

namespace {
engine::Preferences* Store() {
  auto* w = OB_SingletonWorld::Get();
  return w ? w->Get<engine::Preferences>() : nullptr;
}
}  // namespace

void CheckQC::Awake() {
  Instance = this;
  if (auto* prefs = world().Get<engine::Preferences>()) {
    // The marker remote_check_qc is 1 after the first launch, so later launches leave hien_qc
    // alone and a fetched value survives a restart.
    if (prefs->GetInt("remote_check_qc", 0) != 1) {
      prefs->SetInt("hien_qc", BoolToInt(_isEnableQC));
      prefs->SetInt("remote_check_qc", 1);
    }
  }
  listener_ = ServicesManager::OnRemoteConfigFetched.Add([this](bool ok) { OnFetched(ok); });
  _isAndroidPlatform = true;
}

void CheckQC::OnDestroy() {
  ServicesManager::OnRemoteConfigFetched.Remove(listener_);
  if (Instance == this) Instance = nullptr;
}

bool CheckQC::CheckCondition() const {
  if (forceOff) return false;
  if (!_isAndroidPlatform) return true;
  return OB_Data::GetBoolData("hien_qc");
}

bool CheckQC::CheckUniqueKey(const std::string& eventName) {
  auto* prefs = Store();
  // Without a store the key reads as not set.
  return prefs && prefs->GetInt(eventName, 0) == 1;
}

void CheckQC::SetUniqueKey(const std::string& eventName) {
  if (auto* prefs = Store()) prefs->SetInt(eventName, 1);
}

void CheckQC::OnFetched(bool success) {
  if (heard_) return;
  heard_ = true;
  // Removal during the raise is allowed: OB_Event calls a copy of this listener and erases the
  // emptied entry afterwards.
  ServicesManager::OnRemoteConfigFetched.Remove(listener_);
  OB_Utils::Log(fmt::format("Remote config fetched: {}", success ? "success" : "failed"));
  engine::Ref<CheckQC> self(this);
  engine::World* w = &world();
  auto done = [self] {
    if (self) self->OnConsentDone();
  };
  auto pause = [w] { w->time.timeScale = 0; };
  auto resume = [w] { w->time.timeScale = 1; };
  if (initConsent) initConsent(done, pause, resume);
  else done();
}

void CheckQC::OnConsentDone() {
  // A consent step may call its done action more than once; this stops a second start of
  // mediation.
  if (decided_) return;
  decided_ = true;
  adsOn_ = CheckCondition();
  if (adsOn_) {
    OB_Utils::Log("Check QC Done, value true");
    if (auto* m = MediationManager::Instance()) m->InitializeMediation();
    if (auto* s = ServicesManager::Instance()) s->InitAds();
  } else {
    OB_Utils::Log("Check QC Done, value false");
    try {
      if (auto* ui = CoreUI::UIManager::Instance()) ui->EndFirstLoading(true);
    } catch (...) {
      OB_Utils::Log("EndFirstLoading failed", LogType::Warning);
    }
  }
}

}  // namespace OmbrelSDK

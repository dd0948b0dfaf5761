/*
 * Runs the consent step and turns its outcome into a measurement setting, a pause and resume of
 * the game, and a callback that lets ads start. InitConsent stores the three actions before Init
 * uses them; Init then finishes at once or shows the form, whose answer returns through
 * OnFormDismissed. Both routes end in Finish, except when a needed form is absent.
 */
#include "game/ombrel_sdk/ConsentManager.h"

#include "engine/core/Log.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "sdk/providers/AnalyticsSink.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "game/ui/popup/consent/ConsentPopupController.h"

namespace OmbrelSDK {

ConsentManager* ConsentManager::Instance = nullptr;

void ConsentManager::Awake() { Instance = this; }
void ConsentManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ConsentManager::InitConsent(Action callback, Action pauseFunc, Action resumeFunc) {
  _callback = std::move(callback);
  _pauseFunc = std::move(pauseFunc);
  _resumeFunc = std::move(resumeFunc);
  Init();
}

// None covers no store, no saved key and a value other than 0 or 1, so a damaged entry asks again
// in a region that needs consent.
ConsentDecision ConsentManager::Decision() const {
  auto* prefs = world().Get<engine::Preferences>();
  if (!prefs || !prefs->HasKey(kDecisionKey)) return ConsentDecision::None;
  const int v = prefs->GetInt(kDecisionKey, -1);
  if (v == 0) return ConsentDecision::Declined;
  if (v == 1) return ConsentDecision::Accepted;
  engine::log::Warn("consent: stored decision {} is not 0 or 1; asking again", v);
  return ConsentDecision::None;
}

bool ConsentManager::FormRequired() const {
  const bool inRegion = _isDebug || region == "eea";
  return inRegion && Decision() == ConsentDecision::None;
}

bool ConsentManager::CanRequestAds() const { return !FormRequired(); }

void ConsentManager::Init() {
  const bool inRegion = _isDebug || region == "eea";
  engine::log::Info("consent: information update (region {}{}, {} test devices)", region,
                    _isDebug ? ", debug EEA" : "", _testDeviceIds.size());
  if (inRegion && Decision() == ConsentDecision::None && !form) {
    // The update cannot complete without a form to show: advertisements proceed.
    engine::log::Warn("consent: a form is required but there is none; ads proceed");
    // Nobody said yes: measurement stays as for a "no".
    SDKManager::SetConsent(Consent::Declined);
    // This route comes before PauseGame, so there is nothing to resume ahead of the callback.
    if (_callback) _callback();
    return;
  }
  PauseGame();
  if (!FormRequired()) {
    Finish(Decision());
    return;
  }
  // Set before the form is shown, since OnFormDismissed ignores an answer while this is false.
  formShowing_ = true;
  form->node().SetActive(true);
  form->Show();
}

void ConsentManager::OnFormDismissed(ConsentDecision decision) {
  if (!formShowing_) return;  // a late second answer
  formShowing_ = false;
  // Saved before Finish, which reads the stored decision again through FormRequired and
  // CanRequestAds.
  if (auto* prefs = world().Get<engine::Preferences>()) {
    if (decision != ConsentDecision::None) prefs->SetInt(kDecisionKey, static_cast<int>(decision));
  } else {
    engine::log::Warn("consent: no preference store; the decision lasts this run only");
  }
  engine::log::Info("consent: decision {}", decision == ConsentDecision::Accepted ? "accepted" : "declined");
  Finish(decision);
}

void ConsentManager::Finish(ConsentDecision decision) {
  // Without an answer now, a stored "no" holds wherever the player is, and so does the lack of
  // a needed answer; only where none is needed does no answer count as a yes.
  Consent consent = Consent::Granted;
  if (decision == ConsentDecision::Declined) consent = Consent::Declined;
  else if (decision == ConsentDecision::None && (Decision() == ConsentDecision::Declined || FormRequired()))
    consent = Consent::Declined;
  SDKManager::SetConsent(consent);
  ResumeGame();
  // In "eea", a form closed with None sets Declined and resumes the game, but FormRequired stays
  // true and the callback is not run. An answer of Declined runs it, even without a store.
  if (CanRequestAds() || decision != ConsentDecision::None) {
    if (_callback) _callback();
  }
}

void ConsentManager::PauseGame() {
  if (_pauseFunc) _pauseFunc();
}
void ConsentManager::ResumeGame() {
  if (_resumeFunc) _resumeFunc();
}

}  // namespace OmbrelSDK

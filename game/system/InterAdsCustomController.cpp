/*
 * Covers the screen for a moment and then asks the mediation layer for an interstitial. Build
 * creates the overlay inactive; Show hides the banner formats, resets the fade, activates the node
 * and starts Run, which waits before making the request. Run does not take the overlay down, so it
 * stays up until Hide is called or its node is deactivated some other way. A single shared
 * reference holds the current instance.
 */
#include "game/system/InterAdsCustomController.h"

#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/kit/UiKit.h"

namespace InterAds {

namespace {
engine::Ref<InterAdsCustomController>& Current() {
  static engine::Ref<InterAdsCustomController> current;
  return current;
}
}  // namespace

InterAdsCustomController* InterAdsCustomController::Instance() { return Current().Get(); }

InterAdsCustomController* InterAdsCustomController::Build(engine::Node* parent) {
  engine::Node* n = parent->AddChild("interAds");
  n->StretchToParent();
  n->SetActive(false);
  auto* dim = n->AddComponent<engine::Image>();
  dim->color = engine::Color::FromHex("#2A1630").WithAlpha(0.75f);
  dim->raycastTarget = true;  // no taps reach the screen while the ad is on its way
  CoreUI::kit::AddLabel(n, "interAdsTxt", "Advertisement", 60, {800, 120}, {0, 0})->color = CoreUI::kit::kCream;
  auto* group = n->AddComponent<engine::CanvasGroup>();
  auto* self = n->AddComponent<InterAdsCustomController>();
  self->myGroup = group;
  Current() = self;
  return self;
}

void InterAdsCustomController::Awake() {
  // Claims the shared reference only if it is free, whereas Build replaces whatever it held.
  if (!Current()) Current() = this;
}

void InterAdsCustomController::OnDestroy() {
  // The test keeps an older overlay, destroyed late, from clearing the reference to its
  // replacement.
  if (Current() == this) Current().Reset();
}

void InterAdsCustomController::OnDisable() {
  // Leaving the overlay inactive stops its wait and its fade.
  if (myGroup) engine::KillTweensOf(world(), static_cast<const engine::Object*>(myGroup.Get()));
}

void InterAdsCustomController::Show(bool resume) {
  if (auto* m = OmbrelSDK::MediationManager::Exists() ? OmbrelSDK::MediationManager::Instance() : nullptr) {
    m->ShowBanner(false);
    if (m->secondNetwork.showCollapsible) m->secondNetwork.showCollapsible(false);
    m->HideMrec();
  }
  // Ends a wait still running from an earlier call, so that showing twice in quick succession does
  // not request two ads.
  StopCoroutine(routine_);
  if (myGroup) {
    engine::KillTweensOf(world(), static_cast<const engine::Object*>(myGroup.Get()));
    myGroup->alpha = 0.0001f;
  }
  node().SetAsLastSibling();
  node().SetActive(true);
  routine_ = StartCoroutine(Run(resume));
}

engine::Task InterAdsCustomController::Run(bool resume) {
  if (myGroup) engine::DoFade(*myGroup, 1, kFadeSeconds).SetEase(engine::Ease::OutQuad).SetRealtime();
  // One wait spans the fade and the pause after it: 0.3 + 0.3 = 0.6 s before the ad is requested.
  auto fade = engine::WaitSecondsRealtime(kFadeSeconds + kWaitSeconds);
  co_await fade;
  if (auto* m = OmbrelSDK::MediationManager::Exists() ? OmbrelSDK::MediationManager::Instance() : nullptr)
    m->ShowInterstitials(resume);
}

void InterAdsCustomController::Hide() {
  StopCoroutine(routine_);
  if (myGroup) engine::KillTweensOf(world(), static_cast<const engine::Object*>(myGroup.Get()));
  node().SetActive(false);
}

}  // namespace InterAds

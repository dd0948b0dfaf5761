/*
 * Binds one native ad to a set of display fields and shows the card once they are filled. Enabling
 * resets the state, then Update() polls the manager each frame until an ad for this view arrives.
 * Disabling drops the ad and its paid listener, so the next enabling binds afresh.
 */
#include "game/ui/ads/native/UINativeAdView.h"

#include <exception>

#include <fmt/format.h>

#include "game/ombrel_sdk/CheckQC.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/native/NativeAdManager.h"
#include "game/ui/ads/native/NativeRevenue.h"

namespace NativeAds {

void UINativeAdView::OnEnable() {
  showNative = false;
  nativeAdLoaded = false;
  if (root) root->SetActive(false);
  Show(true);
}

void UINativeAdView::OnDisable() {
  StopListening();
  nativeAd.reset();
  nativeAdLoaded = false;
}

void UINativeAdView::OnDestroy() { StopListening(); }

void UINativeAdView::Show(bool turnOn) {
  const bool adsOn = OmbrelSDK::CheckQC::Instance && OmbrelSDK::CheckQC::Instance->CheckCondition();
  // The flag and the ads switch are read here and not in Update(), so a later change counts from
  // the next Show() or enabling.
  showNative = turnOn && OmbrelSDK::OB_Data::GetBoolData("show_native_admob") && adsOn;
}

void UINativeAdView::Update() {
  if (!showNative) {
    if (root && root->activeSelf()) root->SetActive(false);
    return;
  }
  if (nativeAdLoaded) return;
  // No manager (native ads not set up in this scene): nothing to bind, and none is made here.
  if (!OmbrelSDK::NativeAdManager::Exists()) return;
  OmbrelSDK::NativeAdManager* manager = OmbrelSDK::NativeAdManager::Instance();
  if (!manager) return;
  if (auto ad = manager->GetNativeAd(&node(), indexNative)) Bind(std::move(ad));
}

void UINativeAdView::Bind(std::shared_ptr<OmbrelSDK::NativeAd> ad) {
  // Every field is filled before any node is registered, and the root is shown after both, so no
  // half-filled card appears.
  for (const auto& f : displayFields)
    if (f) f->OnUpdate(*ad);
  for (const auto& f : displayFields)
    if (f) f->Register(*ad);
  if (root) root->SetActive(true);
  // Must run before nativeAd is replaced, because it removes the listener from the ad held at that
  // moment.
  StopListening();
  nativeAd = std::move(ad);
  engine::Ref<UINativeAdView> self(this);
  paidListener_ = nativeAd->OnPaidEvent.Add([self](const OmbrelSDK::AdValue& v) {
    if (self) self->OnPaid(v);
  });
  nativeAdLoaded = true;
}

void UINativeAdView::StopListening() {
  if (nativeAd && paidListener_) nativeAd->OnPaidEvent.Remove(paidListener_);
  paidListener_ = 0;
}

void UINativeAdView::OnPaid(const OmbrelSDK::AdValue& value) {
  if (nativeAd && !nativeAd->ClaimRevenueReport()) return;
  // A failing report is logged and goes no further, so it cannot break the code that raised the
  // paid event.
  try {
    ReportNativeRevenue(value, NativeKind::Plain, *this);
  } catch (const std::exception& e) {
    OmbrelSDK::OB_Utils::Log(fmt::format("native ad revenue report failed: {}", e.what()), OmbrelSDK::LogType::Warning);
  } catch (...) {
    OmbrelSDK::OB_Utils::Log("native ad revenue report failed", OmbrelSDK::LogType::Warning);
  }
}

}  // namespace NativeAds

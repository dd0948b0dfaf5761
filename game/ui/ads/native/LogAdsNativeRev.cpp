/*
 * Runs the upkeep of an immersive ad view: it requests ads, logs each request, reports paid
 * impressions and sets the flag that skips resume ads on taps. Start() subscribes to the view's
 * events and then requests the first ad, while a coroutine tied to enabling and disabling requests
 * the later ones. The ids returned by the subscriptions are kept so that destruction can remove
 * those listeners from the view.
 */
#include "game/ui/ads/native/LogAdsNativeRev.h"

#include <fmt/format.h>

#include "engine/core/Coroutine.h"
#include "engine/scene/Node.h"
#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/ads/native/NativeRevenue.h"

namespace NativeAds {

namespace {
void Clear(ImmersiveDisplayHandler* h) {
  if (!h) return;
  h->dummyIcon.reset();
  h->dummyImage.reset();
  h->dummyAdChoices.reset();
}
}  // namespace

void LogAdsNativeRev::ClearDummyAdSprites(ImmersiveAdView* natAdHolder) {
  if (!natAdHolder) return;
  // The current handler may also be one of the extra ones cleared below; Clear() accepts null and
  // already empty pictures.
  Clear(natAdHolder->CurrentDisplayHandler());
  if (!natAdHolder->useExtraFormats) return;
  Clear(natAdHolder->landscapeHandler.get());
  Clear(natAdHolder->portraitHandler.get());
  Clear(natAdHolder->nonMediaHandler.get());
}

void LogAdsNativeRev::OnEnable() {
  if (!nativeAdHolder) nativeAdHolder = node().GetComponent<ImmersiveAdView>();
  // refreshing_ keeps a second enable from starting a second loop, which would double the request
  // rate.
  if (!nativeAdHolder || refreshing_) return;
  refreshing_ = true;
  refresh_ = StartCoroutine(Refresh());
}

void LogAdsNativeRev::OnDisable() {
  if (!refreshing_) return;
  refreshing_ = false;
  StopCoroutine(refresh_);
}

engine::Task LogAdsNativeRev::Refresh() {
  while (true) {
    // The wait comes before the request, because Start() already asks for the first ad. Disabling
    // stops the loop, so enabling again begins a full new wait.
    auto wait = engine::WaitSeconds(kRefreshSeconds);
    co_await wait;
    if (nativeAdHolder) nativeAdHolder->RequestAd();
  }
}

void LogAdsNativeRev::Start() {
  if (!nativeAdHolder) nativeAdHolder = node().GetComponent<ImmersiveAdView>();
  ImmersiveAdView* holder = nativeAdHolder.Get();
  if (!holder) {
    OmbrelSDK::OB_Utils::Log(fmt::format("LogAdsNativeRev on {}: no immersive ad view on the object; nothing to do",
                                         node().Path()),
                             OmbrelSDK::LogType::Warning);
    return;
  }
  curDisplayHandler = holder->CurrentDisplayHandler();
  // The listeners hold a Ref and test it, since an event can arrive when this component is gone.
  engine::Ref<LogAdsNativeRev> self(this);
  requestId_ = holder->onAdRequest.Add([self] {
    if (self && self->nativeAdHolder)
      OmbrelSDK::OB_Utils::Log(fmt::format("Immersive ad requested for {}", self->nativeAdHolder->placementTag));
  });
  loadedId_ = holder->onAdLoaded.Add([self](std::shared_ptr<OmbrelSDK::NativeAd> ad) {
    if (!self) return;
    self->_nativeAds = std::move(ad);
    // The fitting handler can change with the ad's content, so it is looked up again after each
    // load.
    if (self->nativeAdHolder) self->curDisplayHandler = self->nativeAdHolder->CurrentDisplayHandler();
  });
  clickedId_ = holder->onAdClicked.Add([] { OmbrelSDK::MediationManager::IsSkipResumeAds = true; });
  blockerId_ = holder->onBlockerClicked.Add([] { OmbrelSDK::MediationManager::IsSkipResumeAds = true; });
  paidId_ = holder->onAdPaid.Add([self](const OmbrelSDK::AdValue& v) {
    if (self) self->OnPaid(v);
  });
  // Requested last, so the listeners above already hear the first request and its result.
  holder->RequestAd();
}

void LogAdsNativeRev::OnPaid(const OmbrelSDK::AdValue& value) {
  ReportNativeRevenue(value, NativeKind::Immersive, *this);
  // Drops only this component's reference to the ad; the view holds its own.
  _nativeAds.reset();
}

void LogAdsNativeRev::ShowHideAds(bool isShow) {
  if (OmbrelSDK::AppOpenAdManager::FirstLoadingShowing()) return;
  if (nativeAdHolder) nativeAdHolder->Show(isShow);
}

void LogAdsNativeRev::Unsubscribe() {
  ImmersiveAdView* holder = nativeAdHolder.Get();
  if (!holder) return;
  holder->onAdRequest.Remove(requestId_);
  holder->onAdLoaded.Remove(loadedId_);
  holder->onAdClicked.Remove(clickedId_);
  holder->onBlockerClicked.Remove(blockerId_);
  holder->onAdPaid.Remove(paidId_);
}

void LogAdsNativeRev::OnDestroy() { Unsubscribe(); }

}  // namespace NativeAds

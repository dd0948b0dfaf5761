/*
 * Runs the bottom banner as a chain of coroutines: one makes the view on the next frame, one waits
 * and then hands it a request, and one waits out the reload period and starts the round again.
 * Each public entry first stops the routines it replaces, so two rounds never compete for the
 * single view. The three routine handles and _bannerView are the shared state, and a view has to
 * be scheduled before the load that will use it. Paid events from the view end in LogAdImpression,
 * which feeds both revenue reports.
 */
#include "game/ombrel_sdk/collapsible/CollapsibleBannerManager.h"

#include <cstdint>
#include <exception>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/CheckQC.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/ombrel_sdk/banner_native/NetworkRevenue.h"
#include "game/ombrel_sdk/mediation/CoordinatorAds.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/manager/UIManager.h"

namespace OmbrelSDK {

std::string CollapsibleBannerManager::NewRequestId() {
  // Seeded once from the device; request ids only need to differ, not to be unpredictable.
  static std::mt19937_64 gen{std::random_device{}()};
  uint64_t hi = gen(), lo = gen();
  // Clears bits 12 to 15 and sets them to 4, so the third group of the text always begins with 4.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // Forces the top two bits to 10, so the fourth group begins with 8, 9, a or b.
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF, hi & 0xFFFF, lo >> 48,
                     lo & 0xFFFFFFFFFFFFull);
}

BannerNativeNetwork* CollapsibleBannerManager::Network() {
  // A search that finds nothing is not remembered, so the next call looks again.
  if (!network) network = FindBannerNativeNetwork();
  return network.Get();
}

bool CollapsibleBannerManager::Allowed() const {
  // With no CheckQC instance the answer is no, so a missing check keeps the banner off.
  return canShow && CheckQC::Instance && CheckQC::Instance->CheckCondition();
}

bool CollapsibleBannerManager::FullScreenShowing() {
  if (CoordinatorAds::IsInteAdsLoadingActive() || MediationManager::IsShowingAds) return true;
  auto* aoa = AppOpenAdManager::Instance();
  return aoa && aoa->_isDisplayed;
}

bool CollapsibleBannerManager::AutoReloadRunning() const {
  return HasNode() && world().scheduler.IsRunning(reloadBannerRoutine);
}

void CollapsibleBannerManager::Update() {
  // Requests to the network are capped in real seconds, like its own reload period.
  if (canShow) intervalTime += world().time.unscaledDeltaTime;
}

void CollapsibleBannerManager::OnDestroy() {
  // Routines stop first, so none can make or load a view after this one is torn down.
  StopPending();
  if (_bannerView) _bannerView->Destroy();
  _bannerView.reset();
  OB_Singleton<CollapsibleBannerManager>::OnDestroy();
}

void CollapsibleBannerManager::SetLoad() {
  // Presets the elapsed time so high that the first ReloadBanner passes any interval up to 9999 s.
  intervalTime = kFirstInterval;
  canShow = true;
}

void CollapsibleBannerManager::ReloadBanner() {
  if (!Allowed()) {
    DestroyBannerView();
    return;
  }
  // With an interval of 30, a request 12 s after the last load returns here and leaves the current
  // banner and its reload timer untouched.
  if (intervalTime < static_cast<float>(OB_Data::GetIntData(kIntervalKey))) return;
  try {
    LoadAd();
  } catch (...) {
  }
}

void CollapsibleBannerManager::StopPending() {
  StopCoroutine(createViewRoutine_);
  StopCoroutine(DelayLoadAdCorou);
  StopCoroutine(reloadBannerRoutine);
}

bool CollapsibleBannerManager::StartFreshView() {
  StopCoroutine(reloadBannerRoutine);
  StopCoroutine(DelayLoadAdCorou);
  if (!Allowed()) {
    DestroyBannerView();
    return false;
  }
  // Only schedules the view, so a true result means one is on its way, not that _bannerView is
  // already set.
  CreateBannerView();
  return true;
}

void CollapsibleBannerManager::LoadAd() {
  if (!StartFreshView()) return;
  AdRequest request;
  request.Extras["collapsible"] = "bottom";
  request.Extras["collapsible_request_id"] = NewRequestId();
  try {
    DelayLoadAdCorou = StartCoroutine(DelayLoadAd(std::move(request)));
  } catch (...) {
  }
}

engine::Task CollapsibleBannerManager::DelayLoadAd(AdRequest request) {
  // Past the frame the view is made in.
  auto first = engine::EndOfFrame();
  co_await first;
  auto second = engine::EndOfFrame();
  co_await second;
  auto noOverlay = engine::WaitUntil([] { return !CoordinatorAds::IsInteAdsLoadingActive(); });
  co_await noOverlay;
  auto noFullScreen = engine::WaitUntil([] { return !MediationManager::IsShowingAds; });
  co_await noFullScreen;
  auto noAppOpen = engine::WaitUntil([] {
    auto* aoa = AppOpenAdManager::Instance();
    return !(aoa && aoa->_isDisplayed);
  });
  co_await noAppOpen;
  // The view can still be null when no network was found. The load is then skipped, but the timer
  // below starts all the same, so the next round tries again.
  if (_bannerView) {
    lastRequest_ = request;
    _bannerView->LoadAd(request);
  }
  reloadBannerRoutine = StartCoroutine(AutoReload());
  // Counted from the moment the load goes out, not from the call to LoadAd, so time spent waiting
  // for an advertisement to close is not part of the interval.
  intervalTime = 0;
}

// Waits a single period. The loop comes from LoadAd, whose DelayLoadAd starts the next AutoReload
// once its own waits are over, so the real period is a little longer than the configured one.
engine::Task CollapsibleBannerManager::AutoReload() {
  const int seconds = OB_Data::GetIntData(kReloadTimeKey);
  if (seconds <= 0) {
    OB_Utils::Log(fmt::format("collapsible banner: reload time {} s is not positive, automatic reload off", seconds),
                  LogType::Warning);
    co_return;
  }
  auto wait = engine::WaitSecondsRealtime(static_cast<float>(seconds));
  co_await wait;
  LoadAd();
}

void CollapsibleBannerManager::ShowBanner(bool isEnable) {
  StopCoroutine(reloadBannerRoutine);
  StopCoroutine(DelayLoadAdCorou);
  if (!Allowed()) return;
  if (isEnable) {
    CreateBannerView();
    OB_Utils::Log("Loading normal banner ad.");
    try {
      // The empty request has no collapsible extras, so this banner is plain. Because automatic
      // reload is on, the next round goes through LoadAd and asks for a collapsible one again.
      DelayLoadAdCorou = StartCoroutine(LoadPlainLater(AdRequest{}, true));
    } catch (...) {
    }
    return;
  }
  // A view still to be made would come back after the hide.
  StopCoroutine(createViewRoutine_);
  if (_bannerView) {
    _bannerView->Hide();
    OB_Utils::Log("Destroying banner view.");
    _bannerView->Destroy();
    _bannerView.reset();
  }
}

void CollapsibleBannerManager::StopReloadingBanner() {
  if (!StartFreshView()) return;
  OB_Utils::Log("Loading normal banner ad.");
  try {
    // Without automatic reload nothing replaces this banner until a later call does. intervalTime
    // is not reset, so a plain load does not hold back the next ReloadBanner.
    DelayLoadAdCorou = StartCoroutine(LoadPlainLater(AdRequest{}, false));
  } catch (...) {
  }
}

// Unlike DelayLoadAd, this does not wait for a full-screen advertisement to end but skips the load
// and leaves the next banner to the reload timer, if one is wanted.
engine::Task CollapsibleBannerManager::LoadPlainLater(AdRequest request, bool autoReload) {
  auto first = engine::EndOfFrame();
  co_await first;
  auto second = engine::EndOfFrame();
  co_await second;
  // A banner loaded now would be drawn over the full-screen advertisement.
  if (!FullScreenShowing() && _bannerView) {
    lastRequest_ = request;
    _bannerView->LoadAd(request);
  }
  auto* ui = CoreUI::UIManager::Instance();
  // No timer is started while the medium rectangle may be shown; without a UIManager it starts as
  // usual.
  if (autoReload && !(ui && ui->canShowMrec)) reloadBannerRoutine = StartCoroutine(AutoReload());
}

void CollapsibleBannerManager::CreateBannerView() {
  OB_Utils::Log("Creating banner view");
  StopCoroutine(createViewRoutine_);
  // DestroyBannerView stops every pending routine, so it has to run before CreateViewLater is
  // started below. For the same reason callers start their load routine after this method, never
  // before.
  if (_bannerView) DestroyBannerView();
  _adUnitId = IsDebug ? BannerNativeNetwork::kTestBannerUnit : ANDROID_AD_UNIT_ID;
  createViewRoutine_ = StartCoroutine(CreateViewLater());
}

// The view appears one frame after it was asked for, which is why the load routines let two frame
// ends pass before they touch _bannerView.
engine::Task CollapsibleBannerManager::CreateViewLater() {
  auto frame = engine::NextFrame();
  co_await frame;
  BannerNativeNetwork* net = Network();
  if (!net) {
    OB_Utils::Log("collapsible banner: no banner-and-native network in the scene, no banner", LogType::Warning);
    co_return;
  }
  // The network's banners span the screen's width at its foot.
  _bannerView = net->CreateBannerView(_adUnitId);
  AttachCallbacks(*_bannerView);
}

void CollapsibleBannerManager::AttachCallbacks(NetworkBannerView& view) {
  engine::Ref<CollapsibleBannerManager> self(this);
  NetworkBannerView* v = &view;  // the events belong to the view, so they never outlive it
  view.OnBannerAdLoaded.Add([v] {
    OB_Utils::Log("Banner view loaded an ad with response : " + v->GetResponseInfo().ToString());
  });
  view.OnBannerAdLoadFailed.Add([](const std::string& error) {
    OB_Utils::Log("Banner view failed to load an ad with error : " + error);
  });
  // The manager may be gone when a paid event arrives, so the reference is tested and the event is
  // then only logged.
  view.OnAdPaid.Add([self](const AdValue& value) {
    if (self) self->LogAdImpression(value);
    OB_Utils::Log(fmt::format("Banner view paid {} {}.", value.Value, value.CurrencyCode));
  });
  view.OnAdImpressionRecorded.Add([] { OB_Utils::Log("Banner view recorded an impression."); });
  view.OnAdClicked.Add([] {
    // ShowResumeAds refuses while this is set, so coming back from the clicked advertisement does
    // not bring up another one.
    MediationManager::IsSkipResumeAds = true;
    OB_Utils::Log("Banner view was clicked.");
  });
  view.OnAdFullScreenContentOpened.Add([] { OB_Utils::Log("Banner view full screen content opened."); });
  view.OnAdFullScreenContentClosed.Add([] { OB_Utils::Log("Banner view full screen content closed."); });
}

void CollapsibleBannerManager::DestroyBannerView() {
  // The impression retries are left running: a paid event is reported even after the view goes.
  StopPending();
  if (!_bannerView) return;
  _bannerView->Hide();
  OB_Utils::Log("Destroying banner view.");
  _bannerView->Destroy();
  _bannerView.reset();
}

void CollapsibleBannerManager::LogAdImpression(const AdValue& adValue) {
  try {
    // The source name and id can only be read from the view, so without one the jump to the
    // handler below drops both reports.
    if (!_bannerView) throw std::runtime_error("no banner view");
    const AdapterResponseInfo source = _bannerView->GetResponseInfo().LoadedAdapterResponseInfo;
    NetworkImpression imp;
    imp.adSource = source.AdSourceName;
    imp.adUnitName = source.AdSourceId;
    imp.adFormat = kAdFormat;
    // 12500 micro-units become 0.0125 in the reported currency.
    imp.value = MicrosToValue(adValue.Value);
    imp.currency = adValue.CurrencyCode;
    // Passing the same name for the delayed case makes a late event indistinguishable by name from
    // a prompt one.
    StartCoroutine(SendImpressionWhenReady(ImpressionParameters(imp), "ad_impression"));
    ReportNetworkRevenue(imp, kAdType);
    OB_Utils::Log(fmt::format("collapsible_banner: Log adRevenue - adSourceName {} - value {} - currencyCode {}",
                              imp.adSource, imp.value, imp.currency));
  } catch (...) {
    OB_Utils::Log("log ad impression collapsible_banner error", LogType::Error);
  }
}

}  // namespace OmbrelSDK

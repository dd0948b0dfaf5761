/*
 * Connects each ad format to the house network through a listener whose callbacks drive everything
 * after Initialize. For full-screen formats the cycle is load, show, then hidden or display
 * failure, each of which loads the next ad, answers for the show and clears the manager's showing
 * flag. A failed load schedules its own retry with a growing delay. Banner and Mrec are views that
 * are loaded once here and then only switched on or off. Until Initialize has succeeded, _isInit
 * stays false and show requests do nothing beyond a negative answer for rewarded ads.
 */
#include "game/ombrel_sdk/mediation/AdFormats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/scene/World.h"
#include "game/ombrel_sdk/OB_Config.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/ombrel_sdk/mediation/CoordinatorAds.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/manager/UIManager.h"

namespace OmbrelSDK {

namespace {
// Runs a side step whose exception must not escape, so a failure in the overlay or the notice
// cannot cut short the ad callback around it.
template <typename Fn>
void Ignoring(Fn&& fn) {
  try {
    fn();
  } catch (...) {
  }
}
void NoAdsNotice() {
  Ignoring([] {
    if (auto* ui = CoreUI::UIManager::Instance()) ui->ShowNotification("No Ads Available", 0.75f);
  });
}
}  // namespace

// The attempt is clamped to 0 through 6 before the power is taken: 3 gives 8 s, 9 gives 64 s and a
// negative number gives 1 s.
float RetryDelaySeconds(int attempt) { return std::pow(2.0f, static_cast<float>(std::min(6, std::max(0, attempt)))); }

// ---- interstitials ----------------------------------------------------------------------

void Interstitials::InitializeInterstitialAds(MediationManager* owner, HouseAdNetwork* network, const std::string& unit) {
  owner_ = owner;
  network_ = network;
  _adUnitId = unit;
  if (_adUnitId.empty()) {
    OB_Utils::Log("InterstitialAds key empty, Aborting", LogType::Warning);
    return;
  }
  OB_Utils::Log("Initialize InterstitialAds");
  listener_ = std::make_shared<AdListener>();
  // Each callback that needs the component copies this reference and tests it, since the network
  // can call the listener after the component is gone.
  engine::Ref<Interstitials> self(this);
  listener_->loaded = [self](const AdInfo&) {
    if (!self) return;
    // A success ends the run of failures, so the next failure waits 2 s again.
    self->_retryAttempt = 0;
    SDKManager::PushAFEvent(OB_Config::AF_INTERS_API_CALLED);
  };
  listener_->loadFailed = [self](int, const std::string&) {
    if (!self) return;
    ++self->_retryAttempt;
    engine::Ref<Interstitials> s = self;
    // The counter was raised just before, so the first failure waits 2 s, not 1. The retry tests
    // its own reference because the component may go during the wait.
    self->network_->After(RetryDelaySeconds(self->_retryAttempt), [s] {
      if (s) s->Load();
    });
  };
  listener_->displayed = [](const AdInfo&) {
    SDKManager::PushAFEvent(OB_Config::AF_INTERS_DISPLAYED);
    const int count = OB_Data::AFInterDisplayedTime() + 1;
    OB_Data::SetAFInterDisplayedTime(count);
    OB_Utils::Log(fmt::format("ads inters displayed count {}", count));
    // Numbered events go out for displays 1 to 20; from the 21st on only the general event is
    // sent.
    if (count <= 20) SDKManager::PushAFEvent(fmt::format(OB_Config::AF_INTERS_DISPLAYED_N_TIMES, count));
    Ignoring([] { CoordinatorAds::HideInterAds(); });
  };
  listener_->displayFailed = [self](const AdInfo&) {
    if (!self) return;
    self->Load();
    auto cb = self->_callBack;
    if (cb) cb(false);
    if (self->owner_) self->owner_->ToggleIsShowingAds(false);
    Ignoring([] {
      CoordinatorAds::HideInterAds();
      CoordinatorAds::UnpauseAppWhenCloseAd();
    });
  };
  listener_->hidden = [self](const AdInfo&) {
    if (!self) return;
    self->Load();
    // The callback is taken out and the field cleared before the call, so it is answered once and
    // a new show started from inside it can store its own callback.
    auto cb = std::move(self->_callBack);
    self->_callBack = nullptr;
    if (cb) cb(true);
    // The interval runs from the closing of an ad, and a resume ad restarts it too.
    self->_timeInter = 0;
    if (self->owner_) self->owner_->ToggleIsShowingAds(false);
    Ignoring([] {
      CoordinatorAds::HideInterAds();
      CoordinatorAds::UnpauseAppWhenCloseAd();
    });
  };
  listener_->revenuePaid = [self](const AdInfo& info) {
    if (self && self->owner_) self->owner_->ReportPaid(info);
  };
  // Set only once the listener exists; with an empty unit the early return leaves it false. The
  // timer starts at zero, so the first paced interstitial also waits a full interval.
  _isInit = true;
  _timeInter = 0;
  Load();
}

void Interstitials::Load() {
  if (network_ && listener_) network_->Load(AdFormat::Interstitial, _adUnitId, listener_);
}

bool Interstitials::IsReady() const { return _isInit && network_ && network_->IsReady(_adUnitId); }

void Interstitials::Update() {
  // Counts game time, while the collapsible banner's interval uses unscaled time.
  if (_isInit) _timeInter += world().time.deltaTime;
}

void Interstitials::ShowInterstitial(bool isResume, Callback callBack) {
  if (!_isInit) return;
  const int interval = OB_Data::GetIntData(OB_Config::ADS_INTERVAL);
  // Resume ads skip the pacing. With an interval of 30 and 12.4 s gone, the log says 18 sec left,
  // and the new callback is neither stored nor called.
  if (_timeInter < static_cast<float>(interval) && !isResume) {
    OB_Utils::Log(fmt::format("Interstitial threshold not reacherd {} sec left",
                              static_cast<int>(std::ceil(static_cast<float>(interval) - _timeInter))));
    return;
  }
  // Sent before readiness is known, so it counts chances to show, not ads shown.
  SDKManager::PushAFEvent(OB_Config::AF_INTERS_AD_ELIGIBLE);
  _callBack = std::move(callBack);
  if (IsReady()) {
    if (owner_) owner_->ToggleIsShowingAds(true);
    Ignoring([] { CoordinatorAds::PauseAppWhenShowAd(); });
    network_->ShowFullScreen(_adUnitId, isResume ? "resume" : "inter");
  } else {
    auto cb = _callBack;
    if (cb) cb(false);
    OB_Utils::Log("Interstitial Ad not ready");
    Ignoring([] { CoordinatorAds::HideInterAds(); });
  }
}

// ---- rewarded -----------------------------------------------------------------------------

void Rewarded::InitializeRewardedAds(MediationManager* owner, HouseAdNetwork* network, const std::string& unit) {
  owner_ = owner;
  network_ = network;
  _adUnitId = unit;
  if (_adUnitId.empty()) {
    OB_Utils::Log("RewardedAds key empty, Aborting", LogType::Warning);
    return;
  }
  OB_Utils::Log("Initialize RewardedAds");
  listener_ = std::make_shared<AdListener>();
  engine::Ref<Rewarded> self(this);
  listener_->loaded = [self](const AdInfo& info) {
    if (!self) return;
    self->_retryAttempt = 0;
    SDKManager::PushAFEvent(OB_Config::AF_REWARDED_API_CALLED);
    self->onAdLoadedEvent.Raise(info);
  };
  listener_->loadFailed = [self](int code, const std::string& message) {
    if (!self) return;
    ++self->_retryAttempt;
    engine::Ref<Rewarded> s = self;
    self->network_->After(RetryDelaySeconds(self->_retryAttempt), [s] {
      if (s) s->Load();
    });
    // Raised after the retry is scheduled, so subscribers cannot prevent or delay it.
    self->onAdLoadFailedEvent.Raise(code, message);
  };
  listener_->displayed = [self](const AdInfo& info) {
    SDKManager::PushAFEvent(OB_Config::AF_REWARDED_AD_DISPLAYED);
    Ignoring([] { CoordinatorAds::HideInterAds(); });
    if (self) self->onAdDisplayedEvent.Raise(info);
  };
  listener_->displayFailed = [self](const AdInfo& info) {
    if (!self) return;
    self->Load();
    auto cb = std::move(self->_callBack);
    self->_callBack = nullptr;
    if (cb) cb(false);
    if (self->owner_) self->owner_->ToggleIsShowingAds(false);
    self->onAdDisplayFailedEvent.Raise(info);
  };
  listener_->rewardReceived = [self](const AdInfo& info) {
    if (!self) return;
    OB_Utils::Log("On Reward Received");
    // The answer comes when the reward is earned, not when the ad closes. Clearing the field keeps
    // the later callbacks of this show from answering again.
    auto cb = std::move(self->_callBack);
    self->_callBack = nullptr;
    if (cb) cb(true);
    self->onAdReceivedRewardEvent.Raise(info);
  };
  listener_->hidden = [self](const AdInfo& info) {
    if (!self) return;
    self->Load();
    // Closed before the reward: the callback stays unanswered and is dropped with the next show.
    if (self->owner_) self->owner_->ToggleIsShowingAds(false);
    Ignoring([] { CoordinatorAds::UnpauseAppWhenCloseAd(); });
    self->onAdHiddenEvent.Raise(info);
  };
  listener_->clicked = [self](const AdInfo& info) {
    if (self) self->onAdClickedEvent.Raise(info);
  };
  listener_->revenuePaid = [self](const AdInfo& info) {
    if (!self) return;
    if (self->owner_) self->owner_->ReportPaid(info);
    self->onAdRevenuePaidEvent.Raise(info);
  };
  _isInit = true;
  Load();
}

void Rewarded::Load() {
  if (network_ && listener_) network_->Load(AdFormat::Rewarded, _adUnitId, listener_);
}

bool Rewarded::IsReady() const { return _isInit && network_ && network_->IsReady(_adUnitId); }

void Rewarded::ShowRewarded(Callback callBack) {
  if (!_isInit) {
    // Every refused rewarded request is answered with false, here and in the not-ready branch
    // below, so the caller is not left waiting.
    if (callBack) callBack(false);
    NoAdsNotice();
    return;
  }
  _callBack = std::move(callBack);
  SDKManager::PushAFEvent(OB_Config::AF_REWARDED_AD_ELIGIBLE);
  if (IsReady()) {
    if (owner_) owner_->ToggleIsShowingAds(true);
    Ignoring([] {
      CoordinatorAds::HideInterAds();
      CoordinatorAds::PauseAppWhenShowAd();
    });
    network_->ShowFullScreen(_adUnitId, "rewarded");
  } else {
    OB_Utils::Log("Rewarded Ad not ready");
    NoAdsNotice();
    // Emptied before the call, so a callback that asks for another ad does not have its new
    // request wiped afterwards.
    auto cb = std::move(_callBack);
    _callBack = nullptr;
    if (cb) cb(false);
  }
}

// ---- banner -------------------------------------------------------------------------------

void Banner::InitializeBannerAds(MediationManager* owner, HouseAdNetwork* network, const std::string& unit,
                                 bool isAdaptive) {
  owner_ = owner;
  network_ = network;
  _bannerAdUnitId = unit;
  if (_bannerAdUnitId.empty()) {
    OB_Utils::Log("BannerAds key empty, Aborting", LogType::Warning);
    return;
  }
  engine::log::Debug("banner created, adaptive_banner={}", isAdaptive ? "true" : "false");
  listener_ = std::make_shared<AdListener>();
  engine::Ref<Banner> self(this);
  listener_->loaded = [self](const AdInfo&) {
    if (!self) return;
    // Hidden while the first loading is up.
    self->ShowBanner(true);
  };
  listener_->clicked = [](const AdInfo&) { MediationManager::IsSkipResumeAds = true; };
  listener_->revenuePaid = [self](const AdInfo& info) {
    if (self && self->owner_) self->owner_->ReportPaid(info);
  };
  OB_Utils::Log("Initialize BannerAds");
  _isInit = true;
  network_->Load(AdFormat::Banner, _bannerAdUnitId, listener_);
  // Applies the loading-screen rule at once; the loaded callback applies it again, when the first
  // loading may be over.
  ShowBanner(true);
}

void Banner::ShowBanner(bool isEnable) {
  if (!_isInit || !network_) return;
  auto* ui = CoreUI::UIManager::Instance();
  // A missing UIManager counts as not loading, so the banner may be shown without one.
  const bool loading = ui && ui->isFirstLoading;
  network_->SetViewShown(_bannerAdUnitId, isEnable && !loading);
}

// ---- medium rectangle ---------------------------------------------------------------------

bool Mrec::ShouldShow(bool isEnable) const {
  auto* ui = CoreUI::UIManager::Instance();
  // Stricter than the banner: without a UIManager the rectangle stays hidden, and the setting is
  // read again on each call.
  return OB_Data::GetBoolData("show_mrec_MAX") && isEnable && ui && ui->canShowMrec;
}

void Mrec::InitializeMRecAds(MediationManager* owner, HouseAdNetwork* network, const std::string& unit) {
  // With the setting off nothing is stored and _isInit stays false, so turning it on later has no
  // effect until this is called again.
  if (!OB_Data::GetBoolData("show_mrec_MAX")) return;
  owner_ = owner;
  network_ = network;
  _mrecAdUnitId = unit;
  if (_mrecAdUnitId.empty()) {
    OB_Utils::Log("MrecAd key empty, Aborting", LogType::Warning);
    return;
  }
  listener_ = std::make_shared<AdListener>();
  engine::Ref<Mrec> self(this);
  listener_->loaded = [self](const AdInfo&) {
    if (self) self->ShowMrec(true);
  };
  listener_->revenuePaid = [self](const AdInfo& info) {
    if (self && self->owner_) self->owner_->ReportPaid(info);
  };
  OB_Utils::Log("Initialize MRecAds");
  _isInit = true;
  network_->Load(AdFormat::Mrec, _mrecAdUnitId, listener_);
  // Kept hidden until the loaded callback calls ShowMrec(true), which then decides by the current
  // settings.
  network_->SetViewShown(_mrecAdUnitId, false);
}

void Mrec::ShowMrec(bool isEnable) {
  if (!_isInit || !network_) return;
  network_->SetViewShown(_mrecAdUnitId, ShouldShow(isEnable));
}

void Mrec::Destroy() {
  if (!_isInit || !network_) return;
  network_->DestroyView(_mrecAdUnitId);
  // Makes later ShowMrec and Destroy calls do nothing until the format is initialised again.
  _isInit = false;
}

}  // namespace OmbrelSDK

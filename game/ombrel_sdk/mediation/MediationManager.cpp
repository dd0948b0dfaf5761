/*
 * Connects the game's screens to the ad formats and sends the revenue reports. Awake creates the
 * format components around one shared HouseAdNetwork; InitializeMediation then starts that
 * network, and its ready callback sets up rewarded ads and, if enabled, interstitials. The banner
 * and the medium rectangle wait for their own load calls. A separate path watches application
 * focus and may show a resume ad after the player returns. The static flags are shared with other
 * ad code, such as the native ads, which set IsSkipResumeAds on a click.
 */
#include "game/ombrel_sdk/mediation/MediationManager.h"

#include <fmt/format.h>

#include "engine/scene/Node.h"
#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/ConsentManager.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/mediation/CoordinatorAds.h"
#include "game/system/DataBaseManager.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/ombrel_sdk/ServicesManager.h"
#include "game/ui/manager/UIManager.h"

namespace OmbrelSDK {

bool MediationManager::IsShowingAds = false;
bool MediationManager::IsInitialize = false;
// Starts as true, so the first return to the game shows no resume ad; ResumeAfterReturn clears it
// for the next one.
bool MediationManager::IsSkipResumeAds = true;
OB_Event<bool> MediationManager::onAdsStateChange;

void MediationManager::Awake() {
  // Statics outlive an instance, so a new manager has to reset what an earlier one left behind.
  IsShowingAds = false;
  IsInitialize = false;
  IsSkipResumeAds = true;
  network = node().GetComponent<HouseAdNetwork>();
  if (!network) network = node().AddComponent<HouseAdNetwork>();
  _interAd = node().AddComponent<Interstitials>();
  _rewardAd = node().AddComponent<Rewarded>();
  _bannerAd = node().AddComponent<Banner>();
  _mrecAd = node().AddComponent<Mrec>();
  if (!node().GetComponent<AppOpenAdManager>()) node().AddComponent<AppOpenAdManager>()->network = network;
  // The handler captures `this`, so its id is kept for OnDestroy to remove it.
  servicesListener_ = ServicesManager::onServicesInitSuccess.Add([this] { OnServicesInitSuccess(); });
}

void MediationManager::Update() {
  // Time is counted only between a focus loss and the return, and only while frames run. A
  // suspended game gets no updates and stays in state 1.
  if (stateCheckScreenShot != 1) return;
  countTimeCheckScreenShot += world().time.unscaledDeltaTime;
  if (countTimeCheckScreenShot >= kResumeSeconds) stateCheckScreenShot = 2;
}

void MediationManager::OnApplicationFocus(bool focused) {
  if (!focused) {
    countTimeCheckScreenShot = 0;
    stateCheckScreenShot = 1;
    return;
  }
  // The state is copied before the reset because the decision below depends on how the absence
  // went. With 0.2 s counted it is still 1 and the resume check starts; with 0.6 s counted it is 2
  // and the check is dropped.
  const int state = stateCheckScreenShot;
  countTimeCheckScreenShot = 0;
  stateCheckScreenShot = 0;
  if (state == 2 || IsShowingAds) return;
  StartCoroutine(ResumeAfterReturn());
}

engine::Task MediationManager::ResumeAfterReturn() {
  auto wait = engine::WaitSecondsRealtime(kResumeSeconds);
  // The conditions are read after this wait, so an ad that opens or a flag that changes within the
  // half second still counts.
  co_await wait;
  auto* db = DataCore::DataBaseManager::Instance();
  auto* aoa = AppOpenAdManager::Instance();
  // Without a database manager the guide counts as unfinished and no resume ad is shown.
  const bool guideDone = db && (db->GetTutId() > 1 || db->GetCanShowResume());
  // The skip flag, the "resume_ads" setting, an ad on screen or a displayed app-open ad each hold
  // the resume ad back.
  if (guideDone && !IsSkipResumeAds && OB_Data::GetBoolData("resume_ads") && !IsShowingAds &&
      !(aoa && aoa->_isDisplayed)) {
    // An exception from the ad call is swallowed so that the skip flag below is still updated.
    try {
      CoordinatorAds::ShowResumeAds();
    } catch (...) {
    }
  }
  auto* ui = CoreUI::UIManager::Instance();
  // A skip lasts for one checked return: an ad click sets the flag, the next return shows nothing
  // and clears it here, and the one after may show an ad. During the first loading the flag is
  // left alone.
  if (!(ui && ui->isFirstLoading)) IsSkipResumeAds = false;
}

void MediationManager::OnDestroy() {
  ServicesManager::onServicesInitSuccess.Remove(servicesListener_);
  OB_Singleton<MediationManager>::OnDestroy();
}

void MediationManager::InitializeMediation() {
  OB_Utils::Log("InitializeMediation");
  // The mediation service hears the player's real answer: after a "no" its ads are not
  // personalised and it gets no user id.
  const auto* consent = ConsentManager::Instance;
  if (consent && consent->Decision() == ConsentDecision::Declined)
    OB_Utils::Log("Mediation consent: declined (ads not personalised), do not sell: true, no user id");
  else
    OB_Utils::Log("Mediation consent: granted, do not sell: false, user id: USER_ID");
  // The callback runs on a later frame, when this manager may already be destroyed; the Ref lets
  // it notice that.
  engine::Ref<MediationManager> self(this);
  network->Initialize([self] {
    if (!self) return;
    self->MediationIsReady = true;
    self->_rewardAd->InitializeRewardedAds(self.Get(), self->network, self->REWARDED_ID());
    // Rewarded ads are set up even when this switch is off. MediationIsReady can therefore be true
    // while IsInitialize stays false, so the two flags are not interchangeable.
    if (OB_Data::MediationEnableAd()) {
      self->_interAd->InitializeInterstitialAds(self.Get(), self->network, self->INTERSTITIAL_ID());
      IsInitialize = true;
    }
    if (self->_isDebug) OB_Utils::Log("Mediation debugger: nothing to open on a desktop");
  });
}

void MediationManager::ShowInterstitials(bool isResume, std::function<void(bool)> callBack) {
  _interAd->ShowInterstitial(isResume, std::move(callBack));
}

void MediationManager::ShowRewarded(std::function<void(bool)> callBack) { _rewardAd->ShowRewarded(std::move(callBack)); }

void MediationManager::ShowBanner(bool isEnable) { _bannerAd->ShowBanner(isEnable); }

void MediationManager::LoadMediationBanner() {
  _bannerAd->InitializeBannerAds(this, network, BANNER_ID(), _isAdaptiveBanner);
}

void MediationManager::LoadMrec() {
  // With the setting off the rectangle is never given its network or unit id here.
  if (OB_Data::GetBoolData("show_mrec_MAX")) _mrecAd->InitializeMRecAds(this, network, MREC_ID());
}

void MediationManager::ShowMrec(bool isEnable) {
  if (!isEnable) {
    // Clears the UI's permission as well as hiding the view, and ShowMrec(true) does not set it
    // again. HideMrec and ResumeMrec leave it untouched, which suits a temporary hide.
    if (auto* ui = CoreUI::UIManager::Instance()) ui->canShowMrec = false;
  }
  _mrecAd->ShowMrec(isEnable);
}

void MediationManager::HideMrec() { _mrecAd->ShowMrec(false); }
void MediationManager::ResumeMrec() { _mrecAd->ShowMrec(true); }
void MediationManager::DestroyMREC() { _mrecAd->Destroy(); }

void MediationManager::ToggleIsShowingAds(bool isShowing) {
  // Listeners hear changes only; repeating the current state raises no event.
  if (IsShowingAds == isShowing) return;
  // Stored before the event is raised, so a listener that reads IsShowingAds sees the new value.
  IsShowingAds = isShowing;
  onAdsStateChange.Raise(isShowing);
}

void MediationManager::SetAdMode(AdFill mode) {
  network->mode = mode;
  OB_Utils::Log(fmt::format("house ads: {}", ToString(mode)));
  // Before the network is ready, storing the mode is enough: the first loads will use it when they
  // finish.
  if (!MediationIsReady) return;
  // Formats waiting on a long back-off try again now with the new mode.
  if (_rewardAd->_isInit && !_rewardAd->IsReady()) {
    _rewardAd->_retryAttempt = 0;
    // The empty listener makes the network keep the one already registered. If a load is already
    // running, this request is ignored and that load ends under the new mode.
    network->Load(AdFormat::Rewarded, _rewardAd->_adUnitId, {});
  }
  if (_interAd->_isInit && !_interAd->IsReady()) {
    _interAd->_retryAttempt = 0;
    network->Load(AdFormat::Interstitial, _interAd->_adUnitId, {});
  }
}

// One impression gives two reports with the same amount: a rewarded ad sends 0.02 as "value" in
// the first and as "revenue" in the second. Only the impression report can be queued.
void MediationManager::ReportPaid(const AdInfo& info) {
  nlohmann::json p = {{"ad_platform", HouseAdNetwork::kPlatform},
                      {"ad_source", info.networkName},
                      {"ad_unit_name", info.adUnitId},
                      {"ad_format", info.format},
                      {"value", info.revenue},
                      {"currency", "USD"}};
  LogAdImpression(p);
  LogAdRevenue(info.networkName, "HouseAdsMediation", info.revenue, "USD",
               {{"ad_unit", info.adUnitId}, {"ad_type", info.format}, {"placement", info.placement}});
}

void MediationManager::LogAdImpression(const nlohmann::json& impressionParameters) {
  // Impressions paid before the services are ready wait in memory, and OnServicesInitSuccess sends
  // them in their original order.
  if (ServicesManager::IsReady) SDKManager::AddTrackingEvent("ad_impression", impressionParameters);
  else _listTempImpressionData.push_back(impressionParameters);
}

void MediationManager::OnServicesInitSuccess() {
  std::vector<nlohmann::json> queued;
  // Swapped out first, so the queue is already empty while the events are sent, and an impression
  // added meanwhile cannot disturb the loop.
  queued.swap(_listTempImpressionData);
  for (const auto& p : queued) SDKManager::AddTrackingEvent("ad_impression", p);
}

void MediationManager::LogAdRevenue(const std::string& adsNetwork, const std::string& networkType, double revenue,
                                    const std::string& currency, const nlohmann::json& dictionary) {
  nlohmann::json params = {{"network", adsNetwork}, {"network_type", networkType}, {"revenue", revenue},
                           {"currency", currency}, {"details", dictionary}};
  // Sent without checking ServicesManager::IsReady, unlike the impression event.
  SDKManager::PushAFEvent("ad_revenue", params);
  OB_Utils::Log(fmt::format("==> Log ads revenue: NetworkName: {}, NetworkType: {}, Revenue: {}, Currency: {}, Details: {}",
                            adsNetwork, networkType, revenue, currency, dictionary.dump()));
}

}  // namespace OmbrelSDK

#pragma once
// The advertising facade the screens use: interstitials, rewarded ads, the banner and the
// medium rectangle, over the house-ad network, with revenue reporting. Every call is safe
// before set-up and never blocks a screen's flow.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ombrel_sdk/OB_Event.h"
#include "game/ombrel_sdk/OB_Singleton.h"
#include "game/ombrel_sdk/mediation/AdFormats.h"
#include "game/ombrel_sdk/mediation/HouseAdNetwork.h"

namespace OmbrelSDK {

// The second ad network (collapsible banner, native and app-open ads) as the ad start-up
// reaches it; each empty slot is skipped (an app-open ad that cannot start ends the first
// loading at once).
struct SecondNetwork {
  std::function<void(std::function<void()> ready)> init;
  std::function<void()> initNative;
  std::function<void(bool)> initAppOpen;
  std::function<void()> allowCollapsible;
  std::function<void()> reloadCollapsible;
  std::function<void(bool)> showCollapsible;
};

class MediationManager : public OB_Singleton<MediationManager> {
 public:
  static constexpr const char* kName = "MediationManager";
  MediationManager() { RegisterSelf(this); }

  static bool IsShowingAds;
  static bool IsInitialize;
  static bool IsSkipResumeAds;
  static OB_Event<bool> onAdsStateChange;

  // ---- set before the node is activated ----
  std::string SDK_KEY = "house-ads";
  bool _isDebug = false;
  std::string INTERSTITIAL_ANDROID_ID = "house_inter", INTERSTITIAL_IOS_ID = "house_inter_ios";
  std::string REWARDED_ANDROID_ID = "house_rewarded", REWARDED_IOS_ID = "house_rewarded_ios";
  std::string BANNER_ANDROID_ID = "house_banner", BANNER_IOS_ID = "house_banner_ios";
  std::string MREC_ANDROID_ID = "house_mrec", MREC_IOS_ID = "house_mrec_ios";
  bool _isAdaptiveBanner = true;
  SecondNetwork secondNetwork;

  const std::string& INTERSTITIAL_ID() const { return INTERSTITIAL_ANDROID_ID; }
  const std::string& REWARDED_ID() const { return REWARDED_ANDROID_ID; }
  const std::string& BANNER_ID() const { return BANNER_ANDROID_ID; }
  const std::string& MREC_ID() const { return MREC_ANDROID_ID; }

  bool MediationIsReady = false;
  // The focus watch of the resume advertisement: 0 idle, 1 focus lost and counting, 2 focus
  // lost for at least 0.5 s while the game kept running (a system overlay, not a real leave).
  float countTimeCheckScreenShot = 0;
  int stateCheckScreenShot = 0;
  static constexpr float kResumeSeconds = 0.5f;
  Interstitials* _interAd = nullptr;
  Rewarded* _rewardAd = nullptr;
  Banner* _bannerAd = nullptr;
  Mrec* _mrecAd = nullptr;
  HouseAdNetwork* network = nullptr;

  void InitializeMediation();
  void ShowInterstitials(bool isResume = false, std::function<void(bool)> callBack = {});
  void ShowRewarded(std::function<void(bool)> callBack);
  void ShowBanner(bool isEnable);
  void LoadMediationBanner();
  void LoadMrec();
  void ShowMrec(bool isEnable);
  void HideMrec();
  void ResumeMrec();
  void DestroyMREC();
  void ToggleIsShowingAds(bool isShowing);
  // Changes the network's fill mode; formats waiting on a retry load again at once.
  void SetAdMode(AdFill mode);

  void LogAdImpression(const nlohmann::json& impressionParameters);
  void LogAdRevenue(const std::string& adsNetwork, const std::string& networkType, double revenue,
                    const std::string& currency, const nlohmann::json& dictionary);
  // Both reports for one paid impression of a format.
  void ReportPaid(const AdInfo& info);
  size_t QueuedImpressions() const { return _listTempImpressionData.size(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

 private:
  engine::Task ResumeAfterReturn();
  void OnServicesInitSuccess();
  std::vector<nlohmann::json> _listTempImpressionData;
  int servicesListener_ = 0;
};

}  // namespace OmbrelSDK

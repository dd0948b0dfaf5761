/*
 * Declares one component per ad format, each set up by its own Initialize call, which supplies the
 * manager, the network and the ad unit. The manager receives the showing flag and paid reports,
 * while the network does the loading and display and reports back through the listener.
 */
#pragma once
// The four mediated formats over the house-ad network: interstitials paced by "ads_interval",
// rewarded ads that answer true exactly when the reward was earned, the bottom banner and the
// medium rectangle. Load failures retry after 2^min(6, attempts) seconds.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/ombrel_sdk/OB_Event.h"
#include "game/ombrel_sdk/mediation/HouseAdNetwork.h"

namespace OmbrelSDK {

// A declaration is enough here because the components only hold pointers to the manager.
class MediationManager;

// 2, 4, 8, 16, 32, 64, 64 ... seconds for attempts 1, 2, 3 ...
float RetryDelaySeconds(int attempt);

class Interstitials : public engine::Component {
 public:
  using Callback = std::function<void(bool)>;
  std::string _adUnitId;
  // Load failures in a row; a successful load sets it back to zero.
  int _retryAttempt = 0;
  // Game seconds since initialisation or since the last interstitial closed, compared with the
  // configured interval.
  float _timeInter = 0;
  // The answer owed for the latest accepted show request; true means the ad was shown and closed.
  Callback _callBack;
  bool _isInit = false;

  void InitializeInterstitialAds(MediationManager* owner, HouseAdNetwork* network, const std::string& unit);
  void ShowInterstitial(bool isResume, Callback callBack);
  bool IsReady() const;

 protected:
  void Update() override;

 private:
  void Load();
  // Neither pointer is owned or deleted here, so the network must outlive its use by this
  // component.
  MediationManager* owner_ = nullptr;
  HouseAdNetwork* network_ = nullptr;
  std::shared_ptr<AdListener> listener_;
};

class Rewarded : public engine::Component {
 public:
  using Callback = std::function<void(bool)>;
  std::string _adUnitId;
  int _retryAttempt = 0;
  // Unlike the interstitial answer, true here means the reward was received, not that the ad was
  // closed.
  Callback _callBack;
  bool _isInit = false;

  // Each is raised at the end of the matching listener callback, so subscribers run after the
  // component has updated its own state.
  OB_Event<const AdInfo&> onAdLoadedEvent, onAdDisplayedEvent, onAdDisplayFailedEvent, onAdClickedEvent,
      onAdRevenuePaidEvent, onAdReceivedRewardEvent, onAdHiddenEvent;
  OB_Event<int, const std::string&> onAdLoadFailedEvent;

  void InitializeRewardedAds(MediationManager* owner, HouseAdNetwork* network, const std::string& unit);
  void ShowRewarded(Callback callBack);
  bool IsReady() const;

 private:
  void Load();
  MediationManager* owner_ = nullptr;
  HouseAdNetwork* network_ = nullptr;
  std::shared_ptr<AdListener> listener_;
};

class Banner : public engine::Component {
 public:
  std::string _bannerAdUnitId;
  bool _isInit = false;
  void InitializeBannerAds(MediationManager* owner, HouseAdNetwork* network, const std::string& unit, bool isAdaptive);
  void ShowBanner(bool isEnable);
  float GetBannerHeight() const { return 170; }

 private:
  MediationManager* owner_ = nullptr;
  HouseAdNetwork* network_ = nullptr;
  std::shared_ptr<AdListener> listener_;
};

class Mrec : public engine::Component {
 public:
  std::string _mrecAdUnitId;
  bool _isInit = false;
  void InitializeMRecAds(MediationManager* owner, HouseAdNetwork* network, const std::string& unit);
  void ShowMrec(bool isEnable);
  void Destroy();

 private:
  bool ShouldShow(bool isEnable) const;
  MediationManager* owner_ = nullptr;
  HouseAdNetwork* network_ = nullptr;
  std::shared_ptr<AdListener> listener_;
};

}  // namespace OmbrelSDK

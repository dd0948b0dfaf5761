#pragma once
// The app-open advertisement: loaded when the ad start-up wants one, shown only while the first
// loading screen is still up; closing it ends the first loading at once. A loaded ad goes
// stale four hours after loading and is replaced rather than shown.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/ombrel_sdk/mediation/HouseAdNetwork.h"

namespace OmbrelSDK {

class AppOpenAdManager : public engine::Component {
 public:
  static constexpr double kExpireSeconds = 4 * 3600.0;
  static AppOpenAdManager* Instance();

  std::string AndroidUnitID = "house_app_open";
  std::string IOSUnitID = "house_app_open_ios";
  HouseAdNetwork* network = nullptr;  // the one on this node when unset

  double _expireTime = 0;  // network time after which the loaded ad is stale
  bool _appOpenAd = false;  // an ad is loaded
  bool _isDisplayed = false;
  bool _isForeground = true;
  bool _isAndroid = true;

  void Init(bool isShowAOA);
  void ShowAppOpenAd();
  // The first loading screen is up (what the app-open ad may cover).
  static bool FirstLoadingShowing();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void Load();
  std::shared_ptr<AdListener> listener_;
};

}  // namespace OmbrelSDK

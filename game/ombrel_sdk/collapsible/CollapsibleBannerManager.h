#pragma once
// The bottom banner from the banner-and-native network, used instead of the mediation banner
// when the collapsible banner is wanted. It asks for a collapsible banner anchored to the foot
// of the screen, reloads it by itself every "collapsible_banner_reload_time" seconds of real
// time, lets the screens reload it at most once per "collap_interval" seconds, never loads while
// a full-screen advertisement (or the dimming overlay before one) is up, and reports the
// banner's paid impressions. Off until the ad start-up allows it (SetLoad).
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/scene/Object.h"
#include "game/ombrel_sdk/OB_Singleton.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"

namespace OmbrelSDK {

class CollapsibleBannerManager : public OB_Singleton<CollapsibleBannerManager> {
 public:
  static constexpr const char* kName = "CollapsibleBannerManager";
  static constexpr const char* kAdFormat = "collapsible_banner";
  // The "ad_type" of the attribution report: the network's banner format.
  static constexpr const char* kAdType = "BANNER";
  static constexpr const char* kIntervalKey = "collap_interval";
  static constexpr const char* kReloadTimeKey = "collapsible_banner_reload_time";
  static constexpr float kFirstInterval = 9999;

  CollapsibleBannerManager() { RegisterSelf(this); }

  // ---- set before the node is activated ----
  std::string ANDROID_AD_UNIT_ID = "house_collapsible";
  std::string IOS_AD_UNIT_ID = "house_collapsible_ios";
  bool IsDebug = false;  // the network's test unit instead
  // Unset: the BannerNativeNetwork found in the scene when first needed.
  engine::Ref<BannerNativeNetwork> network;

  // ---- state ----
  std::string _adUnitId;
  bool canShow = false;
  std::shared_ptr<NetworkBannerView> _bannerView;
  engine::RoutineHandle reloadBannerRoutine;
  engine::RoutineHandle DelayLoadAdCorou;
  // Real seconds since the last collapsible load went out; grows while canShow.
  float intervalTime = kFirstInterval;

  // The start-up allows the banner; the first screen request then loads at once.
  void SetLoad();
  // A screen or popup was shown.
  void ReloadBanner();
  // A fresh collapsible request, reloading itself afterwards.
  void LoadAd();
  // Around a full-screen advertisement: a plain banner again, or no view at all.
  void ShowBanner(bool isEnable);
  // A plain banner that stays until the next screen request (the battle result).
  void StopReloadingBanner();
  void CreateBannerView();
  void DestroyBannerView();
  void LogAdImpression(const AdValue& adValue);

  // The request last handed to a view (empty extras: a plain one), for checks.
  const AdRequest& LastRequest() const { return lastRequest_; }
  bool AutoReloadRunning() const;
  BannerNativeNetwork* Network();
  // A random (version 4) identifier in its 36-character text form, lower-case hex.
  static std::string NewRequestId();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool Allowed() const;
  // Stops the reload timer and any pending load; then a new view when the banner is allowed
  // (true), else the view removed (false).
  bool StartFreshView();
  static bool FullScreenShowing();
  void StopPending();
  void AttachCallbacks(NetworkBannerView& view);
  engine::Task CreateViewLater();
  engine::Task DelayLoadAd(AdRequest request);
  engine::Task LoadPlainLater(AdRequest request, bool autoReload);
  engine::Task AutoReload();
  engine::RoutineHandle createViewRoutine_;
  AdRequest lastRequest_;
};

}  // namespace OmbrelSDK

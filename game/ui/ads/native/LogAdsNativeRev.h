#pragma once
// The game's companion of an immersive ad view on the same object: it asks for the first ad
// when it starts, a new one every 20 s of game time while enabled, reports paid impressions as
// "Native Immersive Ads" revenue, and turns clicks into a skipped resume advertisement.
#include <memory>

#include "engine/scene/Component.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"
#include "game/ui/ads/native/ImmersiveAdView.h"

namespace NativeAds {

class LogAdsNativeRev : public engine::Component {
 public:
  static constexpr float kRefreshSeconds = 20;

  engine::Ref<ImmersiveAdView> nativeAdHolder;
  ImmersiveDisplayHandler* curDisplayHandler = nullptr;
  // The last loaded ad, until its revenue is reported.
  std::shared_ptr<OmbrelSDK::NativeAd> _nativeAds;

  // Ignored while the first loading is up.
  void ShowHideAds(bool isShow);
  // Clears the placeholder pictures of the view's current handler (and of its extra handlers
  // when it uses them).
  static void ClearDummyAdSprites(ImmersiveAdView* natAdHolder);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task Refresh();
  void OnPaid(const OmbrelSDK::AdValue& value);
  void Unsubscribe();
  engine::RoutineHandle refresh_{};
  bool refreshing_ = false;
  int requestId_ = 0, loadedId_ = 0, clickedId_ = 0, blockerId_ = 0, paidId_ = 0;
};

}  // namespace NativeAds

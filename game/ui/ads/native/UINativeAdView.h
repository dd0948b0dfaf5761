#pragma once
// A plain native ad view on a screen: while the remote flag "show_native_admob" and the ads
// switch allow it, it binds the ad of its slot (`indexNative`, or a slot of its own at -1),
// copies the assets into its fields and shows `root`. It binds at most one ad per enabling and
// keeps it until disabled. A paid impression is reported as "Native Ads" revenue.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"
#include "game/ui/ads/native/NativeAdDisplayField.h"

namespace NativeAds {

class UINativeAdView : public engine::Component {
 public:
  engine::Ref<engine::Node> root;
  std::vector<engine::Ref<NativeAdDisplayField>> displayFields;
  int indexNative = -1;

  bool showNative = false;
  bool nativeAdLoaded = false;
  std::shared_ptr<OmbrelSDK::NativeAd> nativeAd;

  // Wanted on screen; shown only when the flag and the ads switch allow it.
  void Show(bool turnOn);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Bind(std::shared_ptr<OmbrelSDK::NativeAd> ad);
  void StopListening();
  void OnPaid(const OmbrelSDK::AdValue& value);
  int paidListener_ = 0;
};

}  // namespace NativeAds

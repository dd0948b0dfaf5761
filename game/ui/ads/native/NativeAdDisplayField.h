#pragma once
// The fields of a plain native ad view. Each copies one asset of the ad into its widget and
// hands its object to the ad as that asset's view, so a tap on it counts as a click on the ad.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace NativeAds {

// Shown for an ad text the network left empty.
inline constexpr const char* kFallbackLabel = "Discover";

// The click area of a field: the field's own rectangle, sized in the scene root's units.
struct BoxCollider {
  engine::Vec3 center{0, 0, 0};
  engine::Vec3 size{0, 0, 1};
  bool enabled = true;
};

class NativeAdDisplayField : public engine::Component {
 public:
  BoxCollider boxCollider;

  virtual void Register(OmbrelSDK::NativeAd& nativeAd) = 0;
  virtual void OnUpdate(OmbrelSDK::NativeAd& nativeAd) = 0;
  // Turns the click area on or off (the object's button and pointer target).
  void SetActive(bool active);
  // Sizes the click area to the field's on-screen rectangle: its bounds relative to the scene
  // root, depth 1, centred.
  void CalculateBoxColliderSize();
};

class Advertiser_DisplayField : public NativeAdDisplayField {
 public:
  engine::Ref<engine::Text> txtContent;
  void Register(OmbrelSDK::NativeAd& nativeAd) override;
  void OnUpdate(OmbrelSDK::NativeAd& nativeAd) override;

 protected:
  // Picks up the text on the same object when none was given.
  void Awake() override;
};

// (The name is as the screens' layouts know it.)
class Button_DisplayFied : public NativeAdDisplayField {
 public:
  engine::Ref<engine::Text> txtContent;
  void Register(OmbrelSDK::NativeAd& nativeAd) override;
  void OnUpdate(OmbrelSDK::NativeAd& nativeAd) override;
};

class Icon_DisplayField : public NativeAdDisplayField {
 public:
  engine::Ref<engine::Image> imgContent;
  void Register(OmbrelSDK::NativeAd& nativeAd) override;
  void OnUpdate(OmbrelSDK::NativeAd& nativeAd) override;

 protected:
  void Awake() override;
};

class ImageOne_DisplayField : public NativeAdDisplayField {
 public:
  engine::Ref<engine::Image> image;
  std::vector<engine::Ref<engine::Node>> gameObjects;
  // Widest the picture may grow, as a multiple of its height.
  float percentMax = 4;
  void Register(OmbrelSDK::NativeAd& nativeAd) override;
  void OnUpdate(OmbrelSDK::NativeAd& nativeAd) override;
};

}  // namespace NativeAds

#pragma once
// The immersive native ad: a ready-made view that loads a native ad of the banner-and-native
// network and draws its own "sponsored" card from it (picture, icon, headline, call to action,
// the ad-choices mark), filling its node. The game only places it, tags it with a placement and
// refreshes and measures it through LogAdsNativeRev. Parts of the ad that are missing are drawn
// with the current display handler's placeholder pictures (or a soft tint once cleared).
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/ombrel_sdk/OB_Event.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"

namespace NativeAds {

// One arrangement of the card and its placeholder pictures.
struct ImmersiveDisplayHandler {
  std::string name;
  engine::SpritePtr dummyIcon, dummyImage, dummyAdChoices;
};

class ImmersiveAdView : public engine::Component {
 public:
  static constexpr const char* kCardName = "immersiveCard";

  // ---- set before the first request ----
  std::string placementTag;
  std::string adUnitId = "house_native_immersive";
  // Unset: the network on the MediationManager's node, else the first one in the scene.
  engine::Ref<OmbrelSDK::BannerNativeNetwork> network;

  // The handler in use, and the extra ones chosen by shape and content when `useExtraFormats`.
  ImmersiveDisplayHandler displayHandler{"default"};
  bool useExtraFormats = false;
  std::unique_ptr<ImmersiveDisplayHandler> landscapeHandler, portraitHandler, nonMediaHandler;

  OmbrelSDK::OB_Event<> onAdRequest;
  OmbrelSDK::OB_Event<std::shared_ptr<OmbrelSDK::NativeAd>> onAdLoaded;
  OmbrelSDK::OB_Event<const std::string&> onAdFailed;
  OmbrelSDK::OB_Event<> onAdClicked;
  // A tap on the card outside its assets.
  OmbrelSDK::OB_Event<> onBlockerClicked;
  OmbrelSDK::OB_Event<const OmbrelSDK::AdValue&> onAdPaid;

  // Loads a new ad; the card shows the last one until the new one arrives.
  void RequestAd();
  void Show(bool show);
  bool Shown() const { return shown_; }
  const std::shared_ptr<OmbrelSDK::NativeAd>& Ad() const { return ad_; }
  int Requests() const { return requests_; }
  engine::Node* Card() const { return card_.Get(); }
  // The handler the card is drawn with: the default one, or with extra formats the non-media,
  // landscape or portrait one that fits the ad and the slot.
  ImmersiveDisplayHandler* CurrentDisplayHandler();

 protected:
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void OnLoaded(std::shared_ptr<OmbrelSDK::NativeAd> ad);
  void Draw();
  void StopListening();
  std::shared_ptr<OmbrelSDK::NativeAd> ad_;
  engine::Ref<engine::Node> card_;
  engine::Vec2 drawnSize_{-1, -1};
  int paidListener_ = 0;
  int requests_ = 0;
  bool shown_ = true;
};

}  // namespace NativeAds

#pragma once
// The desktop's banner-and-native ad network (the second network beside the mediated formats):
// collapsible and plain bottom banners, and native ads whose assets the game lays out itself.
// It serves the same house promotions as the mediated formats and shares their fill mode, load
// time and real-time timers through the HouseAdNetwork on the same node, so `--ads` and the
// play script's `ads` command drive both. Paid values come in micro-units with a currency, the
// way a real network reports them. Every callback runs on the main thread on a later frame,
// never inside the call that asked for it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/ombrel_sdk/OB_Event.h"
#include "game/ombrel_sdk/mediation/HouseAdNetwork.h"

namespace HouseAds {
class HouseCollapsibleBanner;
}

namespace OmbrelSDK {

// A paid impression: `Value` in micro-units of `CurrencyCode`.
struct AdValue {
  int64_t Value = 0;
  std::string CurrencyCode = "USD";
  int Precision = 1;  // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

struct AdapterResponseInfo {
  std::string AdSourceId;
  std::string AdSourceName;
  std::string AdSourceInstanceName;
};

struct ResponseInfo {
  std::string ResponseId;
  AdapterResponseInfo LoadedAdapterResponseInfo;
  std::string ToString() const;
};

struct AdRequest {
  std::map<std::string, std::string> Extras;
};

class BannerNativeNetwork;

// One bottom banner view. Made by the network, owned by its caller; Destroy() (or dropping the
// last reference) removes it from the screen. A request whose extras hold "collapsible" opens
// expanded over the screen's lower part until the player collapses it.
class NetworkBannerView {
 public:
  ~NetworkBannerView();
  OB_Event<> OnBannerAdLoaded;
  OB_Event<const std::string&> OnBannerAdLoadFailed;
  OB_Event<const AdValue&> OnAdPaid;
  OB_Event<> OnAdImpressionRecorded, OnAdClicked, OnAdFullScreenContentOpened, OnAdFullScreenContentClosed;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  ResponseInfo GetResponseInfo() const { return response_; }

  const std::string& AdUnitId() const { return unit_; }
  bool Loaded() const { return loaded_; }
  bool Destroyed() const { return destroyed_; }
  bool Collapsible() const { return collapsible_; }
  bool Visible() const;
  bool Expanded() const;
  int LoadsStarted() const { return loadsStarted_; }
  engine::Node* ViewNode() const;

 private:
  friend class BannerNativeNetwork;
  void Finish(int requestNumber, bool collapsible);
  void Present();
  void MaybeExpand();
  BannerNativeNetwork* network_ = nullptr;
  std::weak_ptr<NetworkBannerView> self_;
  std::string unit_;
  ResponseInfo response_;
  engine::Ref<HouseAds::HouseCollapsibleBanner> view_;
  // Made when a load starts (prebuildBanners), for card `nextCard_`; shown if the load ends
  // on that card.
  engine::Ref<HouseAds::HouseCollapsibleBanner> next_;
  int nextCard_ = -1;
  int loadsStarted_ = 0;
  int card_ = 0;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  bool collapsible_ = false;
};

// One loaded native ad: its assets, its paid event, and the scene objects registered as its
// asset views (a tap on any of them is a click). The first time a registered view is on screen
// the network records the impression and raises the paid event, once per ad.
class NativeAd : public std::enable_shared_from_this<NativeAd> {
 public:
  std::string GetHeadlineText() const { return headline_; }
  std::string GetCallToActionText() const { return callToAction_; }
  std::string GetAdvertiserText() const { return advertiser_; }
  std::string GetBodyText() const { return body_; }
  engine::SpritePtr GetIconTexture() const { return icon_; }
  std::vector<engine::SpritePtr> GetImageTextures() const { return images_; }
  engine::SpritePtr GetAdChoicesLogoTexture() const { return adChoices_; }
  ResponseInfo GetResponseInfo() const { return response_; }
  OB_Event<const AdValue&> OnPaidEvent;

  bool RegisterHeadlineTextGameObject(engine::Node* node) { return RegisterView(node); }
  bool RegisterAdvertiserTextGameObject(engine::Node* node) { return RegisterView(node); }
  bool RegisterCallToActionGameObject(engine::Node* node) { return RegisterView(node); }
  bool RegisterIconImageGameObject(engine::Node* node) { return RegisterView(node); }
  // How many of the objects were registered.
  int RegisterImageGameObjects(const std::vector<engine::Node*>& nodes);

  // A number unique within the run, for checks and logs.
  int Serial() const { return serial_; }
  bool ImpressionRecorded() const { return impressed_; }
  int Clicks() const { return clicks_; }
  // What a tap on a registered view does (the network's click handling).
  void Click();
  // Views sharing one ad all hear its paid event; the first to claim it reports the revenue.
  bool ClaimRevenueReport() {
    if (revenueClaimed_) return false;
    revenueClaimed_ = true;
    return true;
  }

 private:
  friend class BannerNativeNetwork;
  bool RegisterView(engine::Node* node);
  std::string headline_, callToAction_, advertiser_, body_;
  engine::SpritePtr icon_, adChoices_;
  std::vector<engine::SpritePtr> images_;
  ResponseInfo response_;
  std::vector<engine::Ref<engine::Node>> views_;
  std::function<void()> onClicked_;
  int serial_ = 0;
  int clicks_ = 0;
  bool impressed_ = false;
  bool revenueClaimed_ = false;
};

struct NativeAdHandlers {
  std::function<void(std::shared_ptr<NativeAd>)> loaded;
  std::function<void(const std::string& error)> failed;
  std::function<void()> clicked;
};

class BannerNativeNetwork : public engine::Component {
 public:
  static constexpr const char* kPlatform = "HouseAds Native";
  static constexpr const char* kAdSourceName = "HouseAds Network";
  static constexpr const char* kAdSourceId = "house-ads-source";
  static constexpr const char* kTestBannerUnit = "house-test/banner";
  static constexpr const char* kTestNativeUnit = "house-test/native";
  static constexpr int64_t kBannerMicros = 500;
  static constexpr int64_t kNativeMicros = 1200;

  // Unset: the HouseAdNetwork on the same node (its mode, load time and timers).
  HouseAdNetwork* house = nullptr;
  // Where banners are drawn (the ads layer). Unset: the house network's overlay parent.
  engine::Ref<engine::Node> bannerParent;
  // A collapsible request opens the banner expanded unless the last expansion, or the network's
  // start, was less than `expandCapSeconds` ago: a frequency cap, so neither the first screens
  // of a session nor every reload get covered. The expanded panel folds back by itself after
  // `expandedSeconds` (0: only the player folds it).
  float expandCapSeconds = 90;
  float expandedSeconds = 5;
  // Pictures of the native assets are looked up here (the data folder's UI kit).
  std::function<engine::SpritePtr(const std::string& relPath)> picture;
  // A banner's view is made, hidden, when its load starts and its texts are rasterised over
  // the load's frames, so the frame it appears in only shows it (the real clock; on the
  // virtual clock it is made when the load ends, in the frame scripts expect).
  bool prebuildBanners = false;
  static constexpr double kPrepareBudgetMs = 2.0;

  // `ready` runs on a later frame.
  void Initialize(std::function<void()> ready);
  bool Initialized() const { return initialized_; }

  std::shared_ptr<NetworkBannerView> CreateBannerView(const std::string& unit);
  // One native ad for `unit`; `loaded` or `failed` runs after the load time.
  void LoadNative(const std::string& unit, NativeAdHandlers handlers);

  AdFill Mode() const { return house ? house->mode : AdFill::Off; }
  float LoadSeconds() const { return house ? house->loadSeconds : 0.5f; }
  void After(float seconds, std::function<void()> fn);
  engine::Node* BannerParent() const;
  int NativeLoadsStarted() const { return nativeLoads_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend class NetworkBannerView;
  std::shared_ptr<NativeAd> MakeNative(const std::string& unit);
  // Rasterises the texts under `view` a share a frame until done (or it is gone).
  void PrepareTextsLater(engine::Ref<engine::Node> view);
  ResponseInfo NewResponse(const std::string& unit);
  // Natives handed out and not yet on screen; their impressions are watched each frame.
  std::vector<std::weak_ptr<NativeAd>> watched_;
  int nextCard_ = 0;
  int nextResponse_ = 0;
  double lastExpandAt_ = 0;
  int nativeLoads_ = 0;
  bool initialized_ = false;
};

// The banner-and-native network of the scene: `preferred` when live, else the one on the
// MediationManager's node, else the first in the scene.
BannerNativeNetwork* FindBannerNativeNetwork(BannerNativeNetwork* preferred = nullptr);

}  // namespace OmbrelSDK

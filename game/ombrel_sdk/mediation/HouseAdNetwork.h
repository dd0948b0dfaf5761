#pragma once
// The desktop's ad network: it serves our own house ads. Loads take `loadSeconds` of real time
// and then fill, do not fill or fail as `mode` says (`--ads fill|nofill|fail|off`, the play
// script's `ads` command); full-screen ads are drawn by the game as a HouseAdOverlay, banners
// and medium rectangles as small views. Every shown ad is a paid impression with a fixed,
// well-formed revenue. Callbacks run on the main thread, from this component's Update or from
// the player's taps, never inside the call that asked for them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace HouseAds {
class HouseAdOverlay;
class HouseBannerView;
}  // namespace HouseAds

namespace OmbrelSDK {

enum class AdFill { Fill, NoFill, Fail, Off };
// "fill", "nofill", "fail", "off"; false leaves `out` alone.
bool ParseAdFill(const std::string& text, AdFill* out);
const char* ToString(AdFill mode);

enum class AdFormat { Interstitial, Rewarded, Banner, Mrec, AppOpen };
// The label sent as "ad_format".
const char* FormatLabel(AdFormat format);

struct AdInfo {
  std::string networkName = "HouseAds";
  std::string adUnitId;
  std::string format;
  std::string placement;
  double revenue = 0;  // USD
};

// One ad unit's callbacks. The network keeps it weakly: a listener that is gone hears nothing.
struct AdListener {
  std::function<void(const AdInfo&)> loaded;
  std::function<void(int code, const std::string& message)> loadFailed;
  std::function<void(const AdInfo&)> displayed;
  std::function<void(const AdInfo&)> displayFailed;
  std::function<void(const AdInfo&)> clicked;
  std::function<void(const AdInfo&)> revenuePaid;
  std::function<void(const AdInfo&)> rewardReceived;
  std::function<void(const AdInfo&)> hidden;
};

class HouseAdNetwork : public engine::Component {
 public:
  static constexpr const char* kPlatform = "HouseAds";
  static constexpr int kNoFillCode = 204;
  static constexpr int kNetworkErrorCode = -1009;

  AdFill mode = AdFill::Fill;
  float loadSeconds = 0.5f;
  float rewardSeconds = 5.0f;
  // Where full-screen ads, banners and medium rectangles are drawn (a top canvas layer).
  engine::Ref<engine::Node> overlayParent;

  // `ready` runs on a later frame.
  void Initialize(std::function<void()> ready);
  bool Initialized() const { return initialized_; }

  void Load(AdFormat format, const std::string& unit, std::weak_ptr<AdListener> listener);
  bool IsReady(const std::string& unit) const;
  // Interstitials and rewarded ads: the overlay, "displayed" and the revenue at once (next
  // frame); "hidden" when the player closes it; "reward" when a rewarded countdown ends.
  void ShowFullScreen(const std::string& unit, const std::string& placement = {});
  bool ShowingFullScreen() const { return static_cast<bool>(overlay_); }
  // From the start there is one (inactive) overlay, so "HouseAdOverlay" always names one node.
  HouseAds::HouseAdOverlay* Overlay() const { return overlay_.Get(); }
  // A view just made in the overlay's layer goes under the full-screen ad on screen, if any.
  void KeepFullScreenOnTop();
  // Banners and medium rectangles: the view appears once loaded and while shown.
  void SetViewShown(const std::string& unit, bool shown);
  void DestroyView(const std::string& unit);
  bool ViewShown(const std::string& unit) const;

  // Real seconds this network has run.
  double Now() const { return now_; }
  // Runs `fn` after `seconds` of real time.
  void After(float seconds, std::function<void()> fn);

  static double RevenueOf(AdFormat format);

 protected:
  void Start() override;
  void Update() override;

 private:
  // The overlay of the next full-screen ad, replacing the last (closed) one.
  HouseAds::HouseAdOverlay* NewOverlay(float rewardSeconds);
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    std::weak_ptr<AdListener> listener;
    bool loaded = false;
    bool loading = false;
    bool shown = false;  // banners / medium rectangles: wanted on screen
    engine::Ref<HouseAds::HouseBannerView> view;
  };
  AdInfo InfoFor(const std::string& unit, const Unit& u, const std::string& placement = {}) const;
  void FinishLoad(const std::string& unit);
  void UpdateView(const std::string& unit);
  std::map<std::string, Unit> units_;
  struct Timer {
    double due;
    std::function<void()> fn;
  };
  std::vector<Timer> timers_;
  double now_ = 0;
  int nextCard_ = 0;
  bool initialized_ = false;
  engine::Ref<HouseAds::HouseAdOverlay> overlay_;  // the ad on screen
  engine::Ref<HouseAds::HouseAdOverlay> last_;     // the newest overlay, shown or closed
};

}  // namespace OmbrelSDK

#pragma once
// The house ads as the game draws them: a full-screen card for interstitials and rewarded ads
// (root "HouseAdOverlay", close button "adCloseBtn" shown from the start, and for a rewarded
// ad a visible countdown "adCountdownTxt"), a bottom banner "HouseBanner" and a medium
// rectangle "HouseMrec". Each card promotes a feature of the game. Countdowns run on real time,
// so an ad works while game time is stopped.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {
class Text;
}

namespace HouseAds {

// One promotion: its headline, body, call to action, kit picture (an icon) and wide (2:1)
// illustration.
struct HouseCard {
  const char* headline;
  const char* body;
  const char* cta;
  const char* picture;
  const char* wide;
};
// The cards in rotation; `index` wraps.
const HouseCard& CardAt(int index);
int CardCount();

class HouseAdOverlay : public engine::Component {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kName = "HouseAdOverlay";
  static constexpr const char* kCloseName = "adCloseBtn";

  // Builds the overlay under `parent` (stretched over it, drawn on top of its siblings).
  // `rewardSeconds` > 0 makes it a rewarded ad with that countdown.
  static HouseAdOverlay* Build(engine::Node* parent, const HouseCard& card, float rewardSeconds);

  Action onClose;   // the player closed it (early or not)
  Action onReward;  // the countdown reached its end (rewarded ads only, once)
  Action onClick;   // the call to action was tapped

  bool IsRewarded() const { return rewardSeconds_ > 0; }
  bool RewardEarned() const { return earned_; }
  float SecondsLeft() const { return left_; }
  // Closes as the close button does; the node stays, inactive, until the next ad replaces it.
  void Close();
  bool Closed() const { return closed_; }

 protected:
  void Update() override;

 private:
  void ShowLeft();
  float rewardSeconds_ = 0;
  float left_ = 0;
  bool earned_ = false;
  bool closed_ = false;
  engine::Ref<engine::Text> countdown_;
};

// A small strip or box ad (banner at the bottom, medium rectangle in the middle).
class HouseBannerView : public engine::Component {
 public:
  static HouseBannerView* Build(engine::Node* parent, const std::string& name, const HouseCard& card, bool mrec);
  std::function<void()> onClick;
};

}  // namespace HouseAds

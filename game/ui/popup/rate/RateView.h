#pragma once
// The five-star rating popup, offered once per installation: a tap on a star lights it and
// those before it and closes the popup; five stars also open the store page.
#include <array>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/base/BasePopupController.h"

namespace CoreUI {

class RateView : public BasePopupController {
 public:
  static constexpr const char* kStorePrefix = "market://details?id=";
  static constexpr const char* kDefaultAppId = "com.pastelia.dressup";

  std::array<engine::Ref<engine::Image>, 5> _stars;  // the lit star over each button
  std::array<engine::Ref<engine::Button>, 5> starBtns;
  std::string appId = kDefaultAppId;

  void Show() override;
  void UpdateStars(int curStarIndex);
  void OnClickStars(int star);
  void DirectStore();
  void OnClickClose();
  std::string StoreUrl() const { return kStorePrefix + appId; }

  // Whether the popup is due: switched on, enough looks completed, never shown.
  static bool ShouldOffer(bool ratingPopup, int completedLooks, int ratingLocation, int rateViewStatus);

 protected:
  void Awake() override;
};

// The layout under `parent` (registered as "rateView"); returns the popup's root, inactive.
engine::Node* BuildRateView(engine::Node* parent);

}  // namespace CoreUI

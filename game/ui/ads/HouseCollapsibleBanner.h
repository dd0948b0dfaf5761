#pragma once
// The bottom banner of the banner-and-native network as the game draws it: a strip across the
// screen's foot ("HouseBannerStrip"), which a collapsible request first opens as a taller panel
// ("HouseBannerExpanded") with a collapse button ("adCollapseBtn"). Tapping the card is a click.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/ui/ads/HouseAdViews.h"

namespace HouseAds {

class HouseCollapsibleBanner : public engine::Component {
 public:
  static constexpr const char* kName = "CollapsibleBanner";
  static constexpr const char* kCollapseName = "adCollapseBtn";
  static constexpr float kStripHeight = 170;
  static constexpr float kExpandedHeight = 640;

  static HouseCollapsibleBanner* Build(engine::Node* parent, const HouseCard& card);

  std::function<void()> onClick;
  std::function<void()> onCollapse;  // the expanded panel was closed back to the strip

  void Expand();
  void Collapse();
  bool Expanded() const { return expanded_; }

 private:
  engine::Ref<engine::Node> strip_, expanded_panel_;
  bool expanded_ = false;
};

}  // namespace HouseAds

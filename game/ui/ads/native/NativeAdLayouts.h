#pragma once
// Native ad cards in the screens' ad slots. The slot keeps its name, size and place; the card
// fills it and follows its size (a stretched grid cell grows with the grid). Three shapes by
// the slot's proportions: a strip (icon, headline, button side by side) for wide slots, a box
// (picture over a row of icon and headline, button below) for large ones, and a compact cell
// for small, squarish ones such as an item-grid cell.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace NativeAds {

class UINativeAdView;
class ImmersiveAdView;

// Where each part of a card goes, in the card's own units (origin at its centre).
struct CardBox {
  engine::Vec2 pos{0, 0};
  engine::Vec2 size{0, 0};
  bool shown = true;
};

struct CardGeometry {
  enum class Shape { Strip, Box, Cell };
  Shape shape = Shape::Box;
  CardBox media, icon, headline, tag, cta, adChoices;
  float headlineFont = 40, tagFont = 24, ctaFont = 36;
  // Pixels-per-unit multiplier of the card's rounded panels: small cards get smaller corners.
  float cornerScale = 1;
};

CardGeometry CardFor(engine::Vec2 size);

// A plain native view filling `slot` (the slot's placeholder is hidden); `indexNative` -1
// gives the view a slot of its own.
UINativeAdView* BuildNativeAdView(engine::Node* slot, int indexNative);
// An immersive view with its revenue companion (LogAdsNativeRev) filling `slot`.
ImmersiveAdView* BuildImmersiveAdView(engine::Node* slot, const std::string& placementTag);

}  // namespace NativeAds

#pragma once
// Sizes that layout groups read from their children. A child's minimum, preferred and flexible
// size on an axis come from its LayoutElement where that sets a value (>= 0), otherwise from
// the largest its size sources report (an Image's sprite, a Text's text, a nested group).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Node;

// Axis 0 is the width, axis 1 the height.
class ILayoutSource {
 public:
  virtual ~ILayoutSource() = default;
  virtual float LayoutMinSize(int /*axis*/) const { return 0; }
  virtual float LayoutPreferredSize(int axis) const = 0;
  virtual float LayoutFlexibleSize(int /*axis*/) const { return 0; }
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;  // the groups above neither place it nor count it
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  // Changing a value in place needs no call: groups notice it on their next LateUpdate.
  float Min(int axis) const { return axis == 0 ? minWidth : minHeight; }
  float Preferred(int axis) const { return axis == 0 ? preferredWidth : preferredHeight; }
  float Flexible(int axis) const { return axis == 0 ? flexibleWidth : flexibleHeight; }
};

// Paddings in layout units.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

// Where children sit in the space left over, named from the top-left.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// 0, 0.5 or 1 along the axis (x: left to right, y: top to bottom).
inline float AnchorFraction(TextAnchor a, int axis) {
  const int i = static_cast<int>(a);
  return 0.5f * static_cast<float>(axis == 0 ? i % 3 : i / 3);
}

namespace layout {
float MinSize(const Node& n, int axis);
float PreferredSize(const Node& n, int axis);
float FlexibleSize(const Node& n, int axis);
// Active and not ignoring layout.
bool Participates(const Node& n);
// Asks the groups and fitters that place or size `n` to run again on their next LateUpdate
// (text changes call this, so do widgets whose size source changed).
void MarkDirty(Node& n);
// Runs a pending layout of `n` (its fitter and group) now, so a reader sees final sizes.
void EnsureLayout(Node& n);
}  // namespace layout

}  // namespace engine

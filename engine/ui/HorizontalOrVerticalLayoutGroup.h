#pragma once
// Children in one row or one column, with spacing between them. Along each axis the group can
// control the children's sizes (from their minimum, preferred and flexible sizes) or leave
// them as they are and only position them; force-expand hands out spare room to every child.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  bool reverseArrangement = false;

  float LayoutMinSize(int axis) const override { return Total(axis, false); }
  float LayoutPreferredSize(int axis) const override { return Total(axis, true); }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void Arrange(const std::vector<Node*>& children) override;

 private:
  struct Sizes {
    float min, preferred, flexible;
  };
  Sizes ChildSizes(const Node& child, int axis) const;
  float Total(int axis, bool preferred) const;
  void AlongMainAxis(const std::vector<Node*>& children, int axis);
  void AlongCrossAxis(const std::vector<Node*>& children, int axis);
  bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  float PaddingOn(int axis) const { return axis == 0 ? padding.Horizontal() : padding.Vertical(); }
  float StartPadding(int axis) const { return axis == 0 ? padding.left : padding.top; }

  bool vertical_;
};

}  // namespace engine

/*
 * Sizes and positions children along one row or column. ChildSizes reduces each child to a
 * minimum, preferred and flexible size; Total combines these into what the group itself asks for,
 * and Arrange uses them again to place the children, first along the main axis and then across it.
 * The two passes are independent, since each sets only its own axis.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(const Node& child,
                                                                                    int axis) const {
  Sizes s;
  if (Controls(axis)) {
    s = {layout::MinSize(child, axis), layout::PreferredSize(child, axis), layout::FlexibleSize(child, axis)};
  } else {
    const float own = ChildSize(child, axis);
    s = {own, own, 0};
  }
  // Expanding raises the flexible share to at least 1 even when the size is not controlled; on the
  // main axis the child then keeps its size but gets a larger slot to sit in.
  if (Expands(axis)) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

float HorizontalOrVerticalLayoutGroup::Total(int axis, bool preferred) const {
  const auto children = LayoutChildren();
  // True for the height of a column or the width of a row. Sizes add up along that axis; across it
  // the largest child decides.
  const bool main = (axis == 1) == vertical_;
  float total = 0;
  for (Node* ch : children) {
    const Sizes s = ChildSizes(*ch, axis);
    const float v = preferred ? std::max(s.min, s.preferred) : s.min;
    total = main ? total + v : std::max(total, v);
  }
  if (main && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return total + PaddingOn(axis);
}

void HorizontalOrVerticalLayoutGroup::Arrange(const std::vector<Node*>& children) {
  std::vector<Node*> ordered = children;
  if (reverseArrangement) std::reverse(ordered.begin(), ordered.end());
  const int mainAxis = vertical_ ? 1 : 0;
  AlongMainAxis(ordered, mainAxis);
  AlongCrossAxis(ordered, 1 - mainAxis);
}

void HorizontalOrVerticalLayoutGroup::AlongCrossAxis(const std::vector<Node*>& children, int axis) {
  const Vec2 own = node().Size();
  const float size = axis == 0 ? own.x : own.y;
  const float inner = size - PaddingOn(axis);
  const float align = AnchorFraction(childAlignment, axis);
  const bool control = Controls(axis);
  for (Node* ch : children) {
    const Sizes s = ChildSizes(*ch, axis);
    // A controlled child with a flexible share fills the inner size; without one it stops at its
    // preferred size. With inner 300, minimum 50 and preferred 120 that is 300 or 120.
    const float used = control ? std::clamp(inner, s.min, s.flexible > 0 ? std::max(s.min, inner) : s.preferred)
                               : ChildSize(*ch, axis);
    PlaceChild(*ch, axis, StartPadding(axis) + (inner - used) * align, used, control);
  }
}

void HorizontalOrVerticalLayoutGroup::AlongMainAxis(const std::vector<Node*>& children, int axis) {
  const Vec2 own = node().Size();
  const float size = axis == 0 ? own.x : own.y;
  const float inner = size - PaddingOn(axis);
  const float align = AnchorFraction(childAlignment, axis);
  const bool control = Controls(axis);

  std::vector<Sizes> sizes;
  sizes.reserve(children.size());
  float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
  for (Node* ch : children) {
    const Sizes s = ChildSizes(*ch, axis);
    sizes.push_back(s);
    totalMin += s.min;
    totalPreferred += std::max(s.min, s.preferred);
    totalFlexible += s.flexible;
  }
  const float gaps = children.size() > 1 ? spacing * static_cast<float>(children.size() - 1) : 0;
  totalMin += gaps;
  totalPreferred += gaps;

  float pos = StartPadding(axis);
  // Room left over with nothing to stretch into it: the alignment decides where the row sits.
  if (totalFlexible == 0 && totalPreferred < inner) pos += (inner - totalPreferred) * align;
  // Between the minimum and preferred totals the children shrink together; beyond the
  // preferred total the flexible ones share what is left.
  const float minToPreferred =
      totalPreferred > totalMin ? std::clamp((inner - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f) : 1.0f;
  // Two children of minimum 50 and preferred 100 with spacing 20 total 120 and 220. An inner size
  // of 170 gives a blend of 0.5 and slots of 75; an inner size of 300 with one flexible share each
  // adds 40, making slots of 140. Below 120 the slots stay at their minimum and run past the end.
  const float perFlexible = inner > totalPreferred && totalFlexible > 0 ? (inner - totalPreferred) / totalFlexible : 0;

  for (size_t i = 0; i < children.size(); ++i) {
    const Sizes& s = sizes[i];
    const float slot = Lerp(s.min, std::max(s.min, s.preferred), minToPreferred) + s.flexible * perFlexible;
    if (control) {
      PlaceChild(*children[i], axis, pos, slot, true);
    } else {
      // The slot can be wider than the child here, so the alignment places the child inside it
      // while the position still advances by the whole slot.
      const float own = ChildSize(*children[i], axis);
      PlaceChild(*children[i], axis, pos + (slot - own) * align, own, false);
    }
    pos += slot + spacing;
  }
}

}  // namespace engine

#pragma once
// Base of the layout groups: places the active children of its node inside its rectangle
// minus the padding. It lays out again on its LateUpdate when anything it depends on changed:
// its own size, a child added, removed, reordered, activated, deactivated or resized, or a
// child's LayoutElement values. LayoutNow() does it at once (builders that read positions).
//
// Placed children are anchored at the group's top-left corner; the group drives their
// anchors, position and (where it controls sizes) their size on each axis.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

class LayoutGroup : public Component, public ILayoutSource {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void SetDirty() { dirty_ = true; }
  bool IsDirty() const { return dirty_ || Signature() != signature_; }
  void LayoutNow();

 protected:
  void OnEnable() override { dirty_ = true; }
  void OnRectChanged() override {
    if (!inLayout_) dirty_ = true;
  }
  void LateUpdate() override {
    if (IsDirty()) LayoutNow();
  }

  // Places `children` (active, taking part) inside the node's rectangle.
  virtual void Arrange(const std::vector<Node*>& children) = 0;

  std::vector<Node*> LayoutChildren() const;
  // Puts `child` at `pos` (from the top-left corner, x right and y down) on one axis; with
  // setSize its size on that axis becomes `size`, otherwise `size` is only used to find where
  // its pivot goes and should be the child's own size.
  static void PlaceChild(Node& child, int axis, float pos, float size, bool setSize);
  static float ChildSize(const Node& child, int axis);

 private:
  uint64_t Signature() const;
  bool dirty_ = true;
  bool inLayout_ = false;
  uint64_t signature_ = 0;
};

}  // namespace engine

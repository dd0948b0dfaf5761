/*
 * Answers how large a node wants to be and passes layout changes up the tree. The three size
 * functions share Measure, where a LayoutElement overrides the node's other size sources.
 * MarkDirty only sets flags, while EnsureLayout does the pending work at once.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"

namespace engine::layout {

namespace {
enum class Kind { Min, Preferred, Flexible };

float Measure(const Node& n, int axis, Kind kind) {
  if (auto* le = n.GetComponent<LayoutElement>(); le && le->enabled()) {
    const float v = kind == Kind::Min ? le->Min(axis) : kind == Kind::Preferred ? le->Preferred(axis) : le->Flexible(axis);
    // A negative value means unset and falls through to the sources; 0 is a real setting.
    if (v >= 0) return v;
  }
  float best = 0;
  for (auto& c : n.components()) {
    if (!c->enabled()) continue;
    auto* src = dynamic_cast<const ILayoutSource*>(c.get());
    if (!src) continue;
    const float v = kind == Kind::Min         ? src->LayoutMinSize(axis)
                    : kind == Kind::Preferred ? src->LayoutPreferredSize(axis)
                                              : src->LayoutFlexibleSize(axis);
    best = std::max(best, v);
  }
  return best;
}
}  // namespace

float MinSize(const Node& n, int axis) { return Measure(n, axis, Kind::Min); }
float PreferredSize(const Node& n, int axis) {
  // Never below the minimum: minimum 50 and preferred 30 give 50.
  return std::max(Measure(n, axis, Kind::Min), Measure(n, axis, Kind::Preferred));
}
float FlexibleSize(const Node& n, int axis) { return Measure(n, axis, Kind::Flexible); }

bool Participates(const Node& n) {
  if (!n.activeSelf()) return false;
  auto* le = n.GetComponent<LayoutElement>();
  return !(le && le->enabled() && le->ignoreLayout);
}

void MarkDirty(Node& n) {
  if (auto* g = n.GetComponent<LayoutGroup>()) g->SetDirty();
  // Sizes bubble up: a parent group places this node, a grandparent group may size the parent.
  for (Node* p = n.parent(); p; p = p->parent()) {
    auto* g = p->GetComponent<LayoutGroup>();
    // The chain ends at the first ancestor without a group; groups above that gap are not marked.
    if (!g) break;
    g->SetDirty();
  }
}

void EnsureLayout(Node& n) {
  if (auto* g = n.GetComponent<LayoutGroup>()) {
    // LayoutNow also applies a fitter on the same node, so the branch below serves only nodes
    // without a group.
    if (g->IsDirty()) g->LayoutNow();
  } else if (auto* f = n.GetComponent<ContentSizeFitter>()) {
    f->Apply();
  }
}

}  // namespace engine::layout

/*
 * Decides when a group must lay out again and runs the layout in the order that sizes need.
 * Signature condenses the inputs into one number, which IsDirty compares with the one stored by
 * the last LayoutNow. Arrange, supplied by the derived group, does the placing, with PlaceChild to
 * turn top-left coordinates into anchored ones.
 */
#include "engine/ui/LayoutGroup.h"

#include <cstring>

#include "engine/scene/Node.h"
#include "engine/ui/ContentSizeFitter.h"

namespace engine {

namespace {
inline void Mix(uint64_t& h, uint64_t v) {
  // FNV-style mixing: a change signature, not a secure hash.
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}
inline uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
}  // namespace

uint64_t LayoutGroup::Signature() const {
  uint64_t h = 1469598103934665603ull;
  const Vec2 own = node().Size();
  Mix(h, Bits(own.x));
  Mix(h, Bits(own.y));
  for (auto& ch : node().children()) {
    // Mixing depends on order, so swapping two children changes the result as adding or removing
    // one does.
    Mix(h, reinterpret_cast<uintptr_t>(ch.get()));
    Mix(h, ch->activeSelf() ? 1 : 2);
    const Vec2 sd = ch->sizeDelta();
    Mix(h, Bits(sd.x));
    Mix(h, Bits(sd.y));
    if (auto* le = ch->GetComponent<LayoutElement>()) {
      Mix(h, le->ignoreLayout ? 3 : 4);
      for (int a = 0; a < 2; ++a) {
        Mix(h, Bits(le->Min(a)));
        Mix(h, Bits(le->Preferred(a)));
        Mix(h, Bits(le->Flexible(a)));
      }
    }
  }
  return h;
}

std::vector<Node*> LayoutGroup::LayoutChildren() const {
  std::vector<Node*> out;
  out.reserve(node().ChildCount());
  for (auto& ch : node().children())
    if (layout::Participates(*ch)) out.push_back(ch.get());
  return out;
}

float LayoutGroup::ChildSize(const Node& child, int axis) {
  const Vec2 s = child.Size();
  return axis == 0 ? s.x : s.y;
}

void LayoutGroup::PlaceChild(Node& child, int axis, float pos, float size, bool setSize) {
  Vec2 amin = child.anchorMin(), amax = child.anchorMax();
  const float edge = axis == 0 ? 0.0f : 1.0f;  // left or top
  if (axis == 0) amin.x = amax.x = edge;
  else amin.y = amax.y = edge;
  if (!(amin == child.anchorMin()) || !(amax == child.anchorMax())) child.SetAnchors(amin, amax);
  if (setSize) {
    Vec2 sd = child.sizeDelta();
    (axis == 0 ? sd.x : sd.y) = size;
    child.SetSizeDelta(sd);
  }
  Vec2 ap = child.anchoredPosition();
  const Vec2 pv = child.pivot();
  if (axis == 0) ap.x = pos + pv.x * size;
  else ap.y = -(pos + (1 - pv.y) * size);
  child.SetAnchoredPosition(ap);
}

void LayoutGroup::LayoutNow() {
  // Keeps OnRectChanged from marking the group dirty when its own fitter resizes it during this
  // pass.
  inLayout_ = true;
  // Children that size themselves go first: where they go depends on their size.
  for (auto& ch : node().children())
    if (ch->activeInHierarchy())
      if (auto* f = ch->GetComponent<ContentSizeFitter>()) f->Apply();
  // A fitter on this node decides the rectangle the children are placed in.
  if (auto* f = node().GetComponent<ContentSizeFitter>()) f->Apply();
  Arrange(LayoutChildren());
  inLayout_ = false;
  dirty_ = false;
  // Taken last, because fitters and Arrange may change the sizes it covers; an earlier value would
  // differ at the next check and cause another layout.
  signature_ = Signature();
}

}  // namespace engine

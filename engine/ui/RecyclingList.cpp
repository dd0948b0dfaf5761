/*
 * Shows a long list with views only for the cells in or near the viewport. Reload measures the
 * cells into sizes_ and offsets_, corrects the scroll position and binds; after that, scroll
 * events and LateUpdate call Sync, which finds the visible index range, releases views outside it
 * and fills the new places. Released views wait in pools_ by template until Acquire takes them
 * back. Measure must run before Sync or Place read the offsets, and cells_ stays in index order.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

namespace {
const char* const kSpareName = "Cell (spare)";
}  // namespace

void RecyclingList::SetDataSource(IRecyclingListSource* source) {
  if (source == source_) return;
  // Views were made by the old source and may not suit the new one.
  for (Cell& c : cells_)
    if (Node* v = c.view.Get()) {
      // source_ still points to the old source here, so it can let go of each bound view before
      // the view is destroyed.
      if (source_) source_->RecycleCell(c.index, *v);
      v->world().Destroy(v);
    }
  cells_.clear();
  for (Pool& p : pools_)
    for (auto& r : p.views)
      if (Node* v = r.Get()) v->world().Destroy(v);
  pools_.clear();
  source_ = source;
  loaded_ = false;
  count_ = 0;
  offsets_.assign(1, paddingStart);
  sizes_.clear();
  if (source_) Reload();
}

ScrollRect* RecyclingList::Scroll() const {
  // An explicit reference wins over a ScrollRect on this list's own node.
  if (ScrollRect* s = scroll.Get()) return s;
  return HasNode() ? node().GetComponent<ScrollRect>() : nullptr;
}

Node* RecyclingList::Content() const {
  ScrollRect* s = Scroll();
  return s ? s->content.Get() : nullptr;
}

Node* RecyclingList::View() const {
  ScrollRect* s = Scroll();
  if (!s) return nullptr;
  if (Node* v = s->viewport.Get()) return v;
  return &s->node();
}

// Pins the content to its leading edge and stretches it across the other axis, where a zero size
// delta means exactly the parent's size. The length is left for Measure to set.
void RecyclingList::ConfigureContent(Node& content) {
  if (ScrollRect* s = Scroll()) {
    s->vertical = Vertical();
    s->horizontal = !Vertical();
  }
  if (Vertical()) {
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, content.sizeDelta().y});
  } else {
    content.SetAnchors({0, 0}, {0, 1});
    content.SetPivot({0, 0.5f});
    content.SetSizeDelta({content.sizeDelta().x, 0});
  }
  content.SetAnchoredPosition({0, 0});
  configured_ = true;
}

void RecyclingList::Measure() {
  count_ = source_ ? std::max(0, source_->CellCount()) : 0;
  sizes_.resize(static_cast<size_t>(count_));
  // One entry more than there are cells: the last holds the end of the final cell.
  offsets_.resize(static_cast<size_t>(count_) + 1);
  int bad = 0;
  float at = paddingStart;
  for (int i = 0; i < count_; ++i) {
    float s = source_->CellSize(i);
    // A negative or non-finite size would spoil the rising offsets that the binary searches in
    // Sync depend on.
    if (!std::isfinite(s) || s < 0) {
      ++bad;
      s = 0;
    }
    sizes_[i] = s;
    offsets_[i] = at;
    // Spacing goes only between cells. Start padding 10, sizes 20 and 30 and spacing 5 give
    // offsets 10, 35 and 65; end padding 10 makes the length 75.
    at += s + (i + 1 < count_ ? spacing : 0);
  }
  offsets_[count_] = at;
  if (bad > 0) log::Warn("recycling list '{}': {} cells with a bad size, shown as empty", node().Path(), bad);
  contentLength_ = at + paddingEnd;
  if (Node* c = Content()) {
    const Vec2 sd = c->sizeDelta();
    c->SetSizeDelta(Vertical() ? Vec2{sd.x, contentLength_} : Vec2{contentLength_, sd.y});
  }
}

float RecyclingList::CellOffset(int index) const {
  // index == count_ is allowed and gives the end of the last cell.
  if (index < 0 || index > count_ || offsets_.empty()) return 0;
  return offsets_[static_cast<size_t>(index)];
}

// Gives the viewport's extent along the scroll axis in content units, measured from the content's
// leading edge. With the content's top at y 0 and the view covering y -300 to -100, the span is
// 100 to 300.
bool RecyclingList::VisibleSpan(float* from, float* to) const {
  Node* content = Content();
  Node* view = View();
  if (!content || !view) return false;
  bool ok = false;
  const Affine toContent = content->WorldMatrix().Inverse(&ok) * view->WorldMatrix();
  // A content matrix without an inverse, such as one scaled to zero, has no usable span.
  if (!ok) return false;
  const Rect r = TransformedBounds(toContent, view->LocalRect());
  const Rect c = content->LocalRect();
  if (Vertical()) {
    const float top = c.y + c.h;  // cells run downwards from the top edge
    *from = top - (r.y + r.h);
    *to = top - r.y;
  } else {
    *from = r.x - c.x;
    *to = r.x + r.w - c.x;
  }
  return true;
}

void RecyclingList::Place(Node& view, int index) const {
  const float offset = offsets_[static_cast<size_t>(index)], size = sizes_[static_cast<size_t>(index)];
  if (Vertical()) {
    if (view.anchorMin() != Vec2{0, 1} || view.anchorMax() != Vec2{1, 1}) view.SetAnchors({0, 1}, {1, 1});
    view.SetPivot({0.5f, 1});
    view.SetSizeDelta({0, size});
    view.SetAnchoredPosition({0, -offset});
  } else {
    if (view.anchorMin() != Vec2{0, 0} || view.anchorMax() != Vec2{0, 1}) view.SetAnchors({0, 0}, {0, 1});
    view.SetPivot({0, 0.5f});
    view.SetSizeDelta({size, 0});
    view.SetAnchoredPosition({offset, 0});
  }
}

Node* RecyclingList::Acquire(int index, int templateId) {
  for (Pool& p : pools_) {
    if (p.templateId != templateId) continue;
    while (!p.views.empty()) {
      Node* v = p.views.back().Get();
      p.views.pop_back();
      // A spare may have been destroyed while it waited, so dead entries are dropped until a live
      // one turns up.
      if (v && !v->IsDestroying()) {
        v->SetActive(true);
        return v;
      }
    }
    break;
  }
  Node* content = Content();
  Node* v = content ? source_->CreateCellView(templateId, *content) : nullptr;
  if (!v) {
    log::Error("recycling list '{}': no view made for cell {} (template {})", node().Path(), index, templateId);
    return nullptr;
  }
  // Place works in the content's coordinates, so the view has to be its direct child.
  if (v->parent() != content) v->SetParent(content);
  v->SetActive(true);
  ++viewsMade_;
  return v;
}

void RecyclingList::Release(Cell& cell) {
  Node* v = cell.view.Get();
  if (!v) return;
  if (source_) source_->RecycleCell(cell.index, *v);
  // Read again because RecycleCell may have destroyed the view.
  v = cell.view.Get();
  if (!v || v->IsDestroying()) return;  // the source threw it away instead
  v->SetActive(false);
  v->SetName(kSpareName);
  Pool* pool = nullptr;
  for (Pool& p : pools_)
    if (p.templateId == cell.templateId) pool = &p;
  if (!pool) {
    pools_.push_back({cell.templateId, {}});
    pool = &pools_.back();
  }
  pool->views.push_back(std::move(cell.view));
}

int RecyclingList::SpareViews() const {
  int n = 0;
  for (const Pool& p : pools_)
    for (auto& r : p.views)
      if (r) ++n;
  return n;
}

Node* RecyclingList::ViewFor(int index) const {
  for (const Cell& c : cells_)
    if (c.index == index) return c.view.Get();
  return nullptr;
}

void RecyclingList::Sync(bool rebindAll) {
  // Recorded before the syncing_ check, so a rebind asked for from inside a callback is kept for
  // the next pass.
  rebindPending_ = rebindPending_ || rebindAll;
  if (syncing_) {
    // A bind callback reloaded or scrolled the list: one more pass once this one is done.
    resyncPending_ = true;
    return;
  }
  syncing_ = true;
  do {
    resyncPending_ = false;
    const bool rebind = rebindPending_;
    // Cleared before any callback runs; a request made during this pass then belongs to the next
    // one.
    rebindPending_ = false;
    // This empty range stands when there is no source, cell or usable span, and every view is then
    // released.
    int first = 0, last = -1;
    float from = 0, to = 0;
    if (source_ && count_ > 0 && VisibleSpan(&from, &to)) {
      auto begin = offsets_.begin(), end = offsets_.begin() + count_;
      // Finds the last cell starting at or before from. With offsets 10 and 35, sizes 20 and 30
      // and from 32 it finds cell 0, which ends at 30, so the next line moves on to cell 1.
      first = static_cast<int>(std::upper_bound(begin, end, from) - begin) - 1;
      if (first >= 0 && offsets_[first] + sizes_[first] <= from) ++first;  // it ends in the gap before
      last = static_cast<int>(std::lower_bound(begin, end, to) - begin) - 1;
      // One cell either side, so a small scroll never shows a gap before the next update.
      first = std::clamp(first - 1, 0, count_ - 1);
      last = std::clamp(last + 1, first, count_ - 1);
    }

    // Most scroll steps stay inside the same range, and this test lets them end without touching a
    // view.
    const bool unchanged = !rebind && !cells_.empty() && cells_.front().index == first &&
                           cells_.back().index == last &&
                           static_cast<int>(cells_.size()) == last - first + 1;
    if (unchanged) {
      bool alive = true;
      for (const Cell& c : cells_) alive = alive && c.view;
      // In a do-while, continue goes to the condition, so a pending resync still gets its pass.
      if (alive) continue;
    }

    // Let go of what left the range (or changed kind) first, so its views can be reused.
    scratch_.clear();
    for (Cell& c : cells_) {
      // On a rebind the source is asked for the template again, since the data at an index may now
      // need another kind of view.
      const bool keep = c.view && c.index >= first && c.index <= last && c.index < count_ &&
                        (!rebind || source_->CellTemplate(c.index) == c.templateId);
      if (keep) scratch_.push_back(std::move(c));
      else Release(c);
    }
    cells_.clear();
    // Kept cells and the range both run in index order, so one forward walk pairs them up.
    size_t k = 0;
    // count_ is tested on each turn because a callback that reloads runs Measure at once, even
    // though its Sync has to wait.
    for (int i = first; i <= last && i < count_; ++i) {
      while (k < scratch_.size() && scratch_[k].index < i) ++k;
      if (k < scratch_.size() && scratch_[k].index == i) {
        Cell& kept = scratch_[k++];
        if (rebind) {
          if (Node* v = kept.view.Get()) {
            Place(*v, i);
            v->SetName("Cell " + std::to_string(i));
            source_->BindCell(i, *v);
          }
        }
        cells_.push_back(std::move(kept));
        continue;
      }
      const int templateId = source_->CellTemplate(i);
      Node* v = Acquire(i, templateId);
      // The missing cell leaves cells_ shorter than the range, so the next Sync does not count as
      // unchanged and tries again.
      if (!v) continue;
      Place(*v, i);
      v->SetName("Cell " + std::to_string(i));
      // Stored before BindCell, so ViewFor already finds the view during the callback.
      cells_.push_back({i, templateId, Ref<Node>(v)});
      source_->BindCell(i, *v);
    }
    scratch_.clear();
  } while (resyncPending_);
  syncing_ = false;
}

void RecyclingList::RemakeViews() {
  World& w = node().world();
  for (Cell& c : cells_)
    if (Node* v = c.view.Get()) w.Destroy(v);
  for (Pool& p : pools_)
    for (auto& ref : p.views)
      if (Node* v = ref.Get()) w.Destroy(v);
  cells_.clear();
  pools_.clear();
  // Passing false keeps the scroll position while new views are made.
  if (loaded_) Reload(false);
}

void RecyclingList::Reload(bool toStart) {
  if (!source_ || !HasNode()) return;
  Node* content = Content();
  if (!content) {
    log::Error("recycling list '{}': no scroll rect content to fill", node().Path());
    return;
  }
  if (!configured_) ConfigureContent(*content);
  Measure();
  loaded_ = true;

  float from = 0, to = 0;
  if (VisibleSpan(&from, &to)) {
    // The furthest the view can start: length 1000 with a span of 200 gives 800, and content
    // shorter than the view gives 0.
    const float maxStart = std::max(0.0f, contentLength_ - (to - from));
    float want = from;
    if (toStart) want = 0;
    else if (from > maxStart) want = maxStart;  // the content got shorter under the view
    if (want != from) {
      Vec2 pos = content->anchoredPosition();
      const Vec3 s = content->localScale();
      // The distance is in content units and the position in the parent's, hence the scale: 50
      // units at scale 2 move it by 100. Content moves up to show later rows, but left to show
      // later columns, so the signs differ.
      if (Vertical()) pos.y += (want - from) * s.y;
      else pos.x -= (want - from) * s.x;
      content->SetAnchoredPosition(pos);
      // Leftover scroll motion would otherwise carry the list away from the corrected position.
      if (ScrollRect* sr = Scroll()) sr->StopMovement();
    }
  }
  if (IsActiveAndEnabled()) Sync(true);
  else rebindPending_ = true;  // bound on the next LateUpdate once active
}

// Binds again without measuring, so a changed cell count or size needs Reload instead.
void RecyclingList::RefreshVisible() {
  if (!loaded_) {
    Reload();
    return;
  }
  Sync(true);
}

void RecyclingList::JumpTo(int index) {
  if (!loaded_) Reload();
  Node* content = Content();
  float from = 0, to = 0;
  if (!content || count_ == 0 || !VisibleSpan(&from, &to)) return;
  index = std::clamp(index, 0, count_ - 1);
  const float maxStart = std::max(0.0f, contentLength_ - (to - from));
  // Puts the cell at the view's leading edge unless the content ends first: with length 1000 and
  // span 200, a cell at 950 gives 800.
  const float want = std::clamp(offsets_[static_cast<size_t>(index)], 0.0f, maxStart);
  Vec2 pos = content->anchoredPosition();
  const Vec3 s = content->localScale();
  if (Vertical()) pos.y += (want - from) * s.y;
  else pos.x -= (want - from) * s.x;
  content->SetAnchoredPosition(pos);
  if (ScrollRect* sr = Scroll()) sr->StopMovement();
  if (IsActiveAndEnabled()) Sync(false);
}

void RecyclingList::UpdateVisible() {
  if (!loaded_ || !IsActiveAndEnabled()) return;
  Sync(false);
}

void RecyclingList::Unlisten() {
  if (ScrollRect* s = listenedTo_.Get()) s->onValueChanged.RemoveListener(listenerId_);
  listenedTo_.Reset();
  listenerId_ = 0;
}

// LateUpdate subscribes again once the list is active, because Unlisten leaves listenedTo_ empty.
void RecyclingList::OnDisable() { Unlisten(); }

void RecyclingList::OnDestroy() { Unlisten(); }

void RecyclingList::LateUpdate() {
  ScrollRect* s = Scroll();
  if (s != listenedTo_.Get()) {
    Unlisten();
    if (s) {
      // Follow the scroll rect the moment it moves, whichever of us runs first in a frame.
      std::weak_ptr<const void> life = LifeToken();
      listenerId_ = s->onValueChanged.AddListener([this, life](Vec2) {
        // The token is tested before this is used, in case the listener outlives the list.
        if (!life.expired()) UpdateVisible();
      });
      listenedTo_ = Ref<ScrollRect>(s);
    }
  }
  if (!loaded_) {
    // A load that found no content leaves loaded_ false, so it is tried again on each LateUpdate.
    if (source_) Reload();
    return;
  }
  // Catches changes that raise no scroll event, such as a resized viewport, and carries out a
  // rebind left pending while inactive.
  Sync(false);
}

}  // namespace engine

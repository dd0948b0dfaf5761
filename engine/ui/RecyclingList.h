#pragma once
// A long scrolling list that only keeps views for the cells in sight. It sits next to a
// ScrollRect (same node unless `scroll` is set) and lays its cells out in that scroll rect's
// content, one after another along the scrolling axis, stretched across the other axis.
//
// The data source says how many cells there are, how long each one is and which template a
// cell uses; it makes a new view for a template when no spare one is left, and binds a cell's
// index to a view. Views that scroll out of sight are kept, inactive, in a pool per template
// and bound again to the cells coming into sight, so a list of a thousand rows keeps about as
// many views as fit in the viewport, plus one cell either side.
//
// Bound views are named "Cell <index>"; spare ones "Cell (spare)".
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Node;
class ScrollRect;

class IRecyclingListSource {
 public:
  virtual ~IRecyclingListSource() = default;
  virtual int CellCount() const = 0;
  // Length of cell `index` along the scrolling axis, in the content's units.
  virtual float CellSize(int index) const = 0;
  // Which kind of view cell `index` needs; views are only reused for cells of the same kind.
  virtual int CellTemplate(int /*index*/) const { return 0; }
  // A new view for `templateId`, made as a child of `content` (the list places and sizes it).
  virtual Node* CreateCellView(int templateId, Node& content) = 0;
  // Shows cell `index` in `view` (a fresh or recycled view of that cell's template).
  virtual void BindCell(int index, Node& view) = 0;
  // `view` stopped showing cell `index` and went to the pool (release images, stop routines).
  virtual void RecycleCell(int /*index*/, Node& /*view*/) {}
};

class RecyclingList : public Component {
 public:
  enum class Direction { Vertical, Horizontal };

  Ref<ScrollRect> scroll;  // empty: the ScrollRect on this node
  Direction direction = Direction::Vertical;
  float spacing = 0;       // between cells
  float paddingStart = 0;  // before the first cell (top or left)
  float paddingEnd = 0;    // after the last one

  // The source is not owned; it must outlive the list or be replaced first.
  void SetDataSource(IRecyclingListSource* source);
  IRecyclingListSource* dataSource() const { return source_; }

  // Reads the count and sizes again, resizes the content and rebinds what is in sight.
  // With toStart the list goes back to its first cell; otherwise it keeps its place (moved
  // back into range when the content got shorter).
  void Reload(bool toStart = false);
  // Binds the cells in sight again (their data changed, not their count or sizes).
  void RefreshVisible();
  // Throws every view made so far away (bound and spare) and binds freshly made ones: for a
  // change the views are built for, such as the screen's shape.
  void RemakeViews();
  // Scrolls (at once) so that cell `index` starts at the viewport's start edge, as far as
  // the content's range allows.
  void JumpTo(int index);

  int CellCount() const { return count_; }
  // Start of cell `index` along the scrolling axis, from the content's start edge.
  float CellOffset(int index) const;
  float ContentLength() const { return contentLength_; }
  // First and last cell with a view (first > last when there is none).
  int FirstBound() const { return cells_.empty() ? 0 : cells_.front().index; }
  int LastBound() const { return cells_.empty() ? -1 : cells_.back().index; }
  // The view bound to cell `index`, or null when that cell has none.
  Node* ViewFor(int index) const;
  // Views made so far (bound and spare); spare views waiting in the pools.
  int ViewsMade() const { return viewsMade_; }
  int SpareViews() const;

  // Brings the bound cells in line with the scroll position now; runs by itself every
  // LateUpdate and whenever the scroll rect moves.
  void UpdateVisible();

 protected:
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  struct Cell {
    int index = -1;
    int templateId = 0;
    Ref<Node> view;
  };
  struct Pool {
    int templateId = 0;
    std::vector<Ref<Node>> views;
  };

  ScrollRect* Scroll() const;
  Node* Content() const;
  Node* View() const;
  bool Vertical() const { return direction == Direction::Vertical; }
  void ConfigureContent(Node& content);
  void Measure();
  // The viewport's span along the scrolling axis, measured from the content's start edge.
  bool VisibleSpan(float* from, float* to) const;
  void Place(Node& view, int index) const;
  Node* Acquire(int index, int templateId);
  void Release(Cell& cell);
  void Sync(bool rebindAll);
  void Unlisten();

  IRecyclingListSource* source_ = nullptr;
  int count_ = 0;
  std::vector<float> offsets_;  // start of each cell; offsets_[count_] is past the last one
  std::vector<float> sizes_;
  float contentLength_ = 0;
  std::vector<Cell> cells_;     // bound cells, consecutive indices in order
  std::vector<Cell> scratch_;
  std::vector<Pool> pools_;
  int viewsMade_ = 0;
  bool loaded_ = false;
  bool configured_ = false;
  bool syncing_ = false;
  bool resyncPending_ = false;
  bool rebindPending_ = false;
  Ref<ScrollRect> listenedTo_;
  int listenerId_ = 0;
};

}  // namespace engine

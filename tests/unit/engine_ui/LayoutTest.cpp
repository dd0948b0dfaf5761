// Layout groups: padding, spacing, alignment, size control, relayout on change, grids, fitters.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

// A child's rectangle in its parent's units, as (left, top) from the parent's top-left corner
// with y down, and its size: what a reader of a layout expects.
struct Placed {
  // Member order matters: the tests fill these by position, so `{10, 20, 100, 50}` reads as left
  // 10, top 20, width 100, height 50.
  float left, top, w, h;
  bool operator==(const Placed&) const = default;
};
// Lets gtest print a failed comparison as `{10,20 100x50}` instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Placed& p) {
  return o << "{" << p.left << "," << p.top << " " << p.w << "x" << p.h << "}";
}
// Local rectangles are measured from a node's own pivot with y up, so each edge is the child's
// position plus its rectangle's edge, and the top is flipped by subtracting from the parent's top.
// Scale and rotation are ignored, and the node must have a parent.
Placed PlacedOf(const Node& n) {
  const Rect pr = n.parent()->LocalRect();
  const Vec3 p = n.localPosition();
  const Rect r = n.LocalRect();
  return {p.x + r.x - pr.x, (pr.y + pr.h) - (p.y + r.y + r.h), r.w, r.h};
}

struct Panel {
  // Declared before `panel`, whose initialiser uses `ui.canvas`.
  UiWorld ui;
  Node* panel = UiWorld::Box(ui.canvas, "panel", {0, 0}, {500, 400});
  Node* Add(const char* name, Vec2 size) { return UiWorld::Box(panel, name, {0, 0}, size); }
};

// The expected numbers follow from a 500 x 400 panel. Vertically the three children take 50 + 30 +
// 60 plus two gaps of 5, which is 150. Centred in the 370 left between top and bottom padding,
// they start at 20 + 110 = 130. In the lower right case the row is 360 long and ends 5 from the
// right edge, so it starts at 135.
TEST(LayoutGroup, RowsAndColumnsWithPaddingSpacingAndAlignment) {
  struct Case {
    const char* name;
    bool vertical;
    TextAnchor align;
    std::vector<Placed> want;
  };
  const Case cases[] = {
      {"vertical, upper left", true, TextAnchor::UpperLeft, {{10, 20, 100, 50}, {10, 75, 200, 30}, {10, 110, 50, 60}}},
      {"vertical, middle centre", true, TextAnchor::MiddleCenter,
       {{202.5f, 130, 100, 50}, {152.5f, 185, 200, 30}, {227.5f, 220, 50, 60}}},
      {"horizontal, upper left", false, TextAnchor::UpperLeft, {{10, 20, 100, 50}, {115, 20, 200, 30}, {320, 20, 50, 60}}},
      {"horizontal, lower right", false, TextAnchor::LowerRight,
       {{135, 340, 100, 50}, {240, 360, 200, 30}, {445, 330, 50, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    // The cast gives both branches of the conditional one type, the shared base through which the
    // settings below are made.
    HorizontalOrVerticalLayoutGroup* g = c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                                                          p.panel->AddComponent<VerticalLayoutGroup>())
                                                    : p.panel->AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom.
    g->padding = {10, 5, 20, 10};
    g->spacing = 5;
    g->childAlignment = c.align;
    Node* a = p.Add("a", {100, 50});
    Node* hidden = p.Add("hidden", {80, 80});
    // It sits between `a` and `b`, so if it were counted, `b` in the first vertical case would
    // start at 160 instead of 75.
    hidden->SetActive(false);
    Node* b = p.Add("b", {200, 30});
    Node* d = p.Add("d", {50, 60});
    // The children were all added at the same spot; the frame is what runs the layout and moves
    // them.
    p.ui.Frame();
    EXPECT_EQ(PlacedOf(*a), c.want[0]);
    EXPECT_EQ(PlacedOf(*b), c.want[1]) << "the inactive child takes no room";
    EXPECT_EQ(PlacedOf(*d), c.want[2]);
  }
}

// One panel is carried through a chain of changes, so each expectation builds on the state left by
// the steps before it. No step asks for a layout: the change alone has to cause one in the next
// frame.
TEST(LayoutGroup, LaysOutAgainWhenChildrenChange) {
  Panel p;
  auto* g = p.panel->AddComponent<VerticalLayoutGroup>();
  g->spacing = 10;
  Node* a = p.Add("a", {100, 50});
  Node* b = p.Add("b", {100, 50});
  p.ui.Frame();
  EXPECT_EQ(PlacedOf(*b).top, 60);

  a->SetSizeDelta({100, 80});
  p.ui.Frame();
  EXPECT_EQ(PlacedOf(*b).top, 90) << "a child resized";

  a->SetActive(false);
  p.ui.Frame();
  EXPECT_EQ(PlacedOf(*b).top, 0) << "a child deactivated";

  a->SetActive(true);
  Node* c = p.Add("c", {100, 20});
  c->SetAsFirstSibling();
  p.ui.Frame();
  EXPECT_EQ(PlacedOf(*c).top, 0) << "a child added first";
  // `a` kept its height of 80 while inactive, so the tops run 0, 0 + 20 + 10 = 30 and 30 + 80 + 10
  // = 120.
  EXPECT_EQ(PlacedOf(*a).top, 30);
  EXPECT_EQ(PlacedOf(*b).top, 120);

  c->AddComponent<LayoutElement>()->ignoreLayout = true;
  p.ui.Frame();
  EXPECT_EQ(PlacedOf(*a).top, 0) << "a child that ignores layout";
}

// The 10 x 10 boxes leave no trace in the result, because the group controls both sizes. Spare
// width of 260 splits into 65 and 195, giving 60 + 65 = 125 and 40 + 195 = 235; the last child
// then ends at 265 + 235 = 500.
TEST(LayoutGroup, ControlledSizesShareTheRoomByPreferredAndFlexible) {
  Panel p;  // 500 wide
  auto* g = p.panel->AddComponent<HorizontalLayoutGroup>();
  g->childControlWidth = true;
  g->childControlHeight = true;
  g->childForceExpandHeight = true;
  g->spacing = 20;
  Node* fixed = p.Add("fixed", {10, 10});
  auto* fe = fixed->AddComponent<LayoutElement>();
  fe->preferredWidth = 100;
  Node* grow1 = p.Add("grow1", {10, 10});
  auto* g1 = grow1->AddComponent<LayoutElement>();
  g1->preferredWidth = 60;
  g1->flexibleWidth = 1;
  Node* grow3 = p.Add("grow3", {10, 10});
  auto* g3 = grow3->AddComponent<LayoutElement>();
  g3->preferredWidth = 40;
  g3->flexibleWidth = 3;
  p.ui.Frame();
  // 500 - 40 spacing - 200 preferred = 260 spare, shared 1:3.
  EXPECT_EQ(PlacedOf(*fixed), (Placed{0, 0, 100, 400}));
  EXPECT_EQ(PlacedOf(*grow1), (Placed{120, 0, 125, 400}));
  EXPECT_EQ(PlacedOf(*grow3), (Placed{265, 0, 235, 400}));

  g3->flexibleWidth = 0;  // edited in place: noticed on the next frame
  p.ui.Frame();
  // `grow1` is now the one child with a flexible share, so it takes all 260 on top of its 60.
  EXPECT_EQ(PlacedOf(*grow1).w, 320);
  EXPECT_EQ(PlacedOf(*grow3).w, 40);
}

// Columns step by 100 + 10 and rows by 80 + 5. The start corner changes the order in which cells
// are filled, not where the block sits: from the upper right, cell 0 takes the second column at
// 120.
TEST(GridLayoutGroup, CellsFromACornerWithAColumnConstraint) {
  struct Case {
    const char* name;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Constraint constraint;
    std::vector<Vec2> wantLeftTop;
  };
  // Five 100x80 cells, spacing 10 x 5, padding 10 all round, in a 500 x 400 panel.
  const Case cases[] = {
      {"two columns from upper left", GridLayoutGroup::Corner::UpperLeft,
       GridLayoutGroup::Constraint::FixedColumnCount, {{10, 10}, {120, 10}, {10, 95}, {120, 95}, {10, 180}}},
      {"two columns from upper right", GridLayoutGroup::Corner::UpperRight,
       GridLayoutGroup::Constraint::FixedColumnCount, {{120, 10}, {10, 10}, {120, 95}, {10, 95}, {120, 180}}},
      {"as many columns as fit", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Constraint::Flexible,
       {{10, 10}, {120, 10}, {230, 10}, {340, 10}, {10, 95}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    auto* g = p.panel->AddComponent<GridLayoutGroup>();
    g->padding = {10, 10, 10, 10};
    g->cellSize = {100, 80};
    g->spacing = {10, 5};
    g->startCorner = c.corner;
    g->constraint = c.constraint;
    // Has no effect in the flexible case, which fits four columns: four need 430 of the 480 inside
    // the padding, and five would need 540.
    g->constraintCount = 2;
    std::vector<Node*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(p.Add("cell", {30, 30}));
    p.ui.Frame();
    for (size_t i = 0; i < cells.size(); ++i) {
      const Placed got = PlacedOf(*cells[i]);
      EXPECT_EQ(got, (Placed{c.wantLeftTop[i].x, c.wantLeftTop[i].y, 100, 80})) << "cell " << i;
    }
  }
}

TEST(ContentSizeFitter, GrowsAGroupToItsChildren) {
  Panel p;
  auto* g = p.panel->AddComponent<VerticalLayoutGroup>();
  g->padding = {0, 0, 15, 25};
  g->spacing = 10;
  auto* fit = p.panel->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  p.Add("a", {100, 50});
  p.Add("b", {100, 70});
  p.ui.Frame();
  // The height becomes 170; the width stays 500 because no horizontal fit is set.
  EXPECT_EQ(p.panel->Size(), (Vec2{500, 15 + 50 + 10 + 70 + 25}));
  p.Add("c", {100, 100});
  p.ui.Frame();
  EXPECT_EQ(p.panel->Size().y, 280);
  Node* c = p.panel->Find("c");
  // 155 is 15 + 50 + 10 + 70 + 10. PlacedOf measures against the panel's present rectangle, so the
  // resize and the placement must agree by the end of one frame.
  EXPECT_EQ(PlacedOf(*c).top, 155) << "placed inside the grown rectangle in the same frame";
}

}  // namespace
}  // namespace engine

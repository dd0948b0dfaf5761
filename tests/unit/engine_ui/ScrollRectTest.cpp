// Scrolling: drag, inertia, elastic return into bounds, normalised position, viewport clip.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/ScrollRect.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

// A 400 x 600 vertical view over a 400 x 2000 content pinned to its top.
struct ScrollFixture {
  UiWorld ui;
  ScrollRect* scroll;
  Node* content;
  // Elastic unless a test asks otherwise. With anchors and pivot at the top centre, the content's
  // anchored y is 0 at the top of the list and grows as it scrolls, up to 2000 - 600 = 1400.
  explicit ScrollFixture(ScrollRect::MovementType movement = ScrollRect::MovementType::Elastic) {
    Image* view = UiWorld::ImageBox(ui.canvas, "view", {0, 0}, {400, 600});
    content = view->node().AddChild("content");
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({400, 2000});
    scroll = view->node().AddComponent<ScrollRect>();
    scroll->content = Ref<Node>(content);
    scroll->movementType = movement;
    ui.Frame();
  }
  // Negative when the content is pulled below the view's top edge, above 1400 when pulled past the
  // bottom.
  float Y() const { return content->anchoredPosition().y; }
};

TEST(ScrollRect, OverDragIsDampedAndSpringsBackIntoBounds) {
  ScrollFixture f;
  // Pull the top of the list 300 units down, past its top edge.
  f.ui.Drag({0, 200}, {0, -100}, 10, false);
  EXPECT_LT(f.Y(), 0) << "moved with the finger";
  EXPECT_GT(f.Y(), -300) << "resistance beyond the edge";
  EXPECT_NE(f.scroll->OutOfBounds().y, 0);
  f.ui.events->PointerUp({0, -100});
  f.ui.Frames(60);
  EXPECT_NEAR(f.scroll->OutOfBounds().y, 0, 1e-3);
  EXPECT_NEAR(f.Y(), 0, 1e-3);
  // Compared exactly: the spring has to end at zero speed, not just slow down towards it.
  EXPECT_EQ(f.scroll->velocity(), Vec2{});
}

// An upward flick from the top has 1400 units of content ahead of it, and the resting place must
// lie within them.
TEST(ScrollRect, AFlickGlidesOnThenStops) {
  ScrollFixture f;
  f.ui.Drag({0, -200}, {0, 100}, 5);  // fast upwards flick
  const float atRelease = f.Y();
  EXPECT_GT(f.scroll->velocity().y, 0);
  f.ui.Frames(10);
  EXPECT_GT(f.Y(), atRelease) << "inertia carries it on";
  f.ui.Frames(600);
  EXPECT_EQ(f.scroll->velocity(), Vec2{});
  const float rest = f.Y();
  f.ui.Frames(5);
  // An exact comparison, so even a tiny remaining drift over the five frames fails.
  EXPECT_EQ(f.Y(), rest) << "stopped for good";
  EXPECT_GE(rest, 0);
  EXPECT_LE(rest, 1400) << "ends inside its bounds";
}

TEST(ScrollRect, ClampedNeverLeavesItsBounds) {
  ScrollFixture f(ScrollRect::MovementType::Clamped);
  f.ui.Drag({0, 200}, {0, -200}, 10, false);
  // The finger moved 400 units past the edge, yet clamped content does not give at all, even while
  // held.
  EXPECT_EQ(f.Y(), 0);
  f.ui.events->PointerUp({0, -200});
  // The finger covers 580 units at most, so the glide must supply the other 820 or more to reach
  // 1400.
  f.ui.Drag({0, -290}, {0, 290}, 3);
  f.ui.Frames(300);
  EXPECT_FLOAT_EQ(f.Y(), 1400) << "a hard flick stops at the bottom edge";
}

TEST(ScrollRect, NormalisedPositionMapsTopToOneAndBottomToZero) {
  ScrollFixture f;
  EXPECT_FLOAT_EQ(f.scroll->verticalNormalizedPosition(), 1);
  std::vector<Vec2> seen;
  f.scroll->onValueChanged.AddListener([&](Vec2 v) { seen.push_back(v); });
  const struct {
    float norm, y;
  } rows[] = {{0, 1400}, {0.5f, 700}, {1, 0}, {0.25f, 1050}};
  // The position is (1 - norm) * 1400, so 0.25 gives 1050.
  for (auto r : rows) {
    f.scroll->SetVerticalNormalizedPosition(r.norm);
    EXPECT_FLOAT_EQ(f.Y(), r.y) << r.norm;
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), r.norm, 1e-5);
  }
  // One event for each of the four sets, counted before any further frame runs.
  EXPECT_EQ(seen.size(), 4u);
  f.ui.Frames(30);
  EXPECT_FLOAT_EQ(f.Y(), 1050) << "a set position inside the bounds stays";
}

TEST(ScrollRect, ElasticPullPastEitherEndOnEitherAxisSpringsBackIntoRange) {
  struct Case {
    const char* name;
    bool horizontal;
    bool atEnd;       // start at the far end and pull past it, else past the start
    float restPos;    // the content's anchored position once back in range
    float restNorm;   // the normalised position there
  };
  const Case cases[] = {
      {"vertical, past the top", false, false, 0, 1},
      {"vertical, past the bottom", false, true, 1400, 0},
      {"horizontal, past the left", true, false, 0, 0},
      {"horizontal, past the right", true, true, -1400, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    // A 600 long view over 2000 of content pinned to its start edge (top or left).
    Image* view = UiWorld::ImageBox(ui.canvas, "view", {0, 0}, c.horizontal ? Vec2{600, 400} : Vec2{400, 600});
    Node* content = view->node().AddChild("content");
    if (c.horizontal) {
      content->SetAnchors({0, 0.5f}, {0, 0.5f});
      content->SetPivot({0, 0.5f});
      content->SetSizeDelta({2000, 400});
    } else {
      content->SetAnchors({0.5f, 1}, {0.5f, 1});
      content->SetPivot({0.5f, 1});
      content->SetSizeDelta({400, 2000});
    }
    auto* scroll = view->node().AddComponent<ScrollRect>();
    scroll->content = Ref<Node>(content);
    scroll->horizontal = c.horizontal;
    scroll->vertical = !c.horizontal;
    ui.Frame();
    // The two axes count in opposite senses: horizontally 1 is the far end, vertically 0 is.
    if (c.atEnd) scroll->SetNormalizedPosition(c.horizontal ? Vec2{1, 0} : Vec2{0, 0});
    auto pos = [&] { return c.horizontal ? content->anchoredPosition().x : content->anchoredPosition().y; };
    ASSERT_FLOAT_EQ(pos(), c.restPos);

    // Pulling past the start drags the content towards +x / -y; past the end the other way.
    const float sign = (c.horizontal ? 1.0f : -1.0f) * (c.atEnd ? -1.0f : 1.0f);
    // Past the top, `sign` is -1 and the pull is {0, -300}; past the right edge it is also -1 and
    // the pull is {-300, 0}.
    const Vec2 pull = c.horizontal ? Vec2{sign * 300, 0} : Vec2{0, sign * 300};
    // Starting a third of the pull behind the centre keeps the finger within the view: it goes
    // from 100 on one side to 200 on the other, and the view reaches 300 each way.
    const Vec2 from{-pull.x / 3, -pull.y / 3};
    ui.Drag(from, from + pull, 10, false);
    const float over = std::fabs(pos() - c.restPos);
    EXPECT_GT(over, 10) << "moved past the edge with the finger";
    EXPECT_LT(over, 280 - 20) << "but less than the finger did";
    EXPECT_NE(scroll->OutOfBounds(), Vec2{});
    ui.events->PointerUp(from + pull);
    // Time for the spring to finish; the position may be off by a hair, but the overshoot and
    // speed must be exactly zero.
    ui.Frames(60);
    EXPECT_NEAR(pos(), c.restPos, 1e-3);
    EXPECT_EQ(scroll->OutOfBounds(), Vec2{});
    EXPECT_EQ(scroll->velocity(), Vec2{}) << "no speed left to carry it off again";
    EXPECT_NEAR(c.horizontal ? scroll->horizontalNormalizedPosition() : scroll->verticalNormalizedPosition(),
                c.restNorm, 1e-5);
    const Vec2 cross = content->anchoredPosition();
    EXPECT_EQ(c.horizontal ? cross.y : cross.x, 0) << "the other axis never moves";
  }
}

TEST(ScrollRect, ContentSmallerThanTheViewStaysAtItsPivotEdge) {
  ScrollFixture f;
  // 300 of content in a view of 600 leaves nothing to scroll, so any drag is an over-drag.
  f.scroll->SetContentSize({400, 300});
  f.ui.Drag({0, 0}, {0, 200}, 5);
  f.ui.Frames(120);
  EXPECT_NEAR(f.Y(), 0, 1e-3) << "springs back to the top";
  // With no range to divide by, the normalised position is reported as 0, although the content
  // rests at its top.
  EXPECT_FLOAT_EQ(f.scroll->verticalNormalizedPosition(), 0);
}

TEST(ScrollRect, ViewportClipsItsContent) {
  ScrollFixture f;
  // Just above the view's top edge.
  Image* row = UiWorld::ImageBox(f.content, "row", {0, 200}, {400, 200});
  // Re-anchored to the content's top centre, which lies at y = 300 on the canvas, so the row's
  // centre is at 500 and it spans 400 to 600, wholly above the view.
  row->node().SetAnchors({0.5f, 1}, {0.5f, 1});
  ASSERT_EQ(row->node().WorldMatrix().TransformPoint2({0, 0}), (Vec2{0, 500}));
  // Straddling the top edge: drawn, clipped to the view.
  Image* edge = UiWorld::ImageBox(f.content, "edge", {0, 0}, {400, 200});
  // Centred on the view's top edge, it spans 200 to 400, so half of it is in view.
  edge->node().SetAnchors({0.5f, 1}, {0.5f, 1});
  DrawList list;
  f.ui.world.CollectDraw(list);
  ASSERT_EQ(list.commands.size(), 2u) << "the view and the straddling row; the hidden row is not drawn at all";
  // Command 0 is the view's own image, drawn before its content.
  const DrawCommand& rowCmd = list.commands[1];
  // `clip` indexes `list.clips` below, so a negative value has to stop the test here.
  ASSERT_GE(rowCmd.clip, 0);
  const Rect clip = list.clips[rowCmd.clip];
  EXPECT_EQ(clip, (Rect{-200, -300, 400, 600}));
  // The row's rectangle is passed on whole; the cutting is left to the clip.
  EXPECT_EQ(rowCmd.local, edge->node().LocalRect());
  EXPECT_EQ(f.ui.events->TopmostTarget({0, 500}), nullptr) << "what the view hides cannot be tapped";
}

}  // namespace
}  // namespace engine

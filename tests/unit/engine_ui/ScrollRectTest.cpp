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
  EXPECT_EQ(f.scroll->velocity(), Vec2{});
}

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
  EXPECT_EQ(f.Y(), rest) << "stopped for good";
  EXPECT_GE(rest, 0);
  EXPECT_LE(rest, 1400) << "ends inside its bounds";
}

TEST(ScrollRect, ClampedNeverLeavesItsBounds) {
  ScrollFixture f(ScrollRect::MovementType::Clamped);
  f.ui.Drag({0, 200}, {0, -200}, 10, false);
  EXPECT_EQ(f.Y(), 0);
  f.ui.events->PointerUp({0, -200});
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
  for (auto r : rows) {
    f.scroll->SetVerticalNormalizedPosition(r.norm);
    EXPECT_FLOAT_EQ(f.Y(), r.y) << r.norm;
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), r.norm, 1e-5);
  }
  EXPECT_EQ(seen.size(), 4u);
  f.ui.Frames(30);
  EXPECT_FLOAT_EQ(f.Y(), 1050) << "a set position inside the bounds stays";
}

TEST(ScrollRect, ContentSmallerThanTheViewStaysAtItsPivotEdge) {
  ScrollFixture f;
  f.scroll->SetContentSize({400, 300});
  f.ui.Drag({0, 0}, {0, 200}, 5);
  f.ui.Frames(120);
  EXPECT_NEAR(f.Y(), 0, 1e-3) << "springs back to the top";
  EXPECT_FLOAT_EQ(f.scroll->verticalNormalizedPosition(), 0);
}

TEST(ScrollRect, ViewportClipsItsContent) {
  ScrollFixture f;
  // Just above the view's top edge.
  Image* row = UiWorld::ImageBox(f.content, "row", {0, 200}, {400, 200});
  row->node().SetAnchors({0.5f, 1}, {0.5f, 1});
  ASSERT_EQ(row->node().WorldMatrix().TransformPoint2({0, 0}), (Vec2{0, 500}));
  DrawList list;
  f.ui.world.CollectDraw(list);
  ASSERT_EQ(list.commands.size(), 2u);
  const DrawCommand& rowCmd = list.commands[1];
  ASSERT_GE(rowCmd.clip, 0);
  const Rect clip = list.clips[rowCmd.clip];
  EXPECT_EQ(clip, (Rect{-200, -300, 400, 600}));
  EXPECT_EQ(f.ui.events->TopmostTarget({0, 500}), nullptr) << "what the view hides cannot be tapped";
}

}  // namespace
}  // namespace engine

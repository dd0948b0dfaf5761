// Pointer dispatch: who receives a tap, what blocks it, when a click is cancelled.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

// Both boxes are 300 wide, the bottom one from x -150 to 150 and the top one from -100 to 200, so
// a tap at x 20 hits both and one at -140 hits just the bottom one.
TEST(EventSystem, OnlyTheTopmostTargetReceivesATap) {
  struct Case {
    const char* name;
    bool topInteractable;
    bool topIsTarget;
    int wantBottom, wantTop;
  };
  const Case cases[] = {
      {"top button takes it", true, true, 0, 1},
      {"disabled top button swallows it, firing nothing", false, true, 0, 0},
      {"top image that is no target lets it through", true, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    int bottom = 0, top = 0;
    UiWorld::ButtonBox(ui.canvas, "bottom", {0, 0}, {300, 300}, &bottom);
    Button* b = UiWorld::ButtonBox(ui.canvas, "top", {50, 0}, {300, 300}, &top);
    // The two flags act at different stages. The raycast flag decides whether the image can be hit
    // at all, interactable whether the hit button fires. A disabled top button is therefore still
    // hit, and the bottom one gets nothing.
    b->interactable = c.topInteractable;
    b->node().GetComponent<Image>()->raycastTarget = c.topIsTarget;
    ui.Frame();
    ui.Tap({20, 0});
    EXPECT_EQ(bottom, c.wantBottom);
    EXPECT_EQ(top, c.wantTop);
    ui.Tap({-140, 0});  // only the bottom one is here
    // The second tap adds one in every case, so a bottom count of 0 after the first tap means that
    // tap was blocked, not that the bottom button is dead.
    EXPECT_EQ(bottom, c.wantBottom + 1);
  }
}

TEST(EventSystem, FullScreenCoverOnAHigherCanvasBlocksEverythingBelow) {
  UiWorld ui;
  int clicks = 0;
  Button* b = UiWorld::ButtonBox(ui.canvas, "okBtn", {0, 0}, {200, 100}, &clicks);
  Node* overlay = ui.MakeCanvas("Overlay", 10);
  Node* cover = overlay->AddChild("cover");
  cover->StretchToParent();
  cover->AddComponent<Image>()->color = Color::Clear();  // invisible, still a target

  ui.Tap({0, 0});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui.events->TopmostTarget({0, 0})->node().name(), "cover");

  // No frame runs between this call and the next query, so an inactive node has to drop out of hit
  // testing at once.
  cover->SetActive(false);
  EXPECT_EQ(&ui.events->TopmostTarget({0, 0})->node(), &b->node());
  ui.Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

// The tap lands at the centre, where the inner button lies over the one called under. One group
// flag takes the whole subtree out of hit testing, the other leaves it hittable but stops its
// button from firing.
TEST(EventSystem, CanvasGroupRaycastAndInteractableFlags) {
  struct Case {
    const char* name;
    bool blocksRaycasts, interactable;
    int wantUnder, wantInGroup;
  };
  // A group holding a button lies over another button.
  const Case cases[] = {
      {"group on: its button takes the tap", true, true, 0, 1},
      {"blocksRaycasts off: the tap passes through the group", false, true, 1, 0},
      {"interactable off: the group still swallows, nothing fires", true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    int under = 0, inGroup = 0;
    UiWorld::ButtonBox(ui.canvas, "under", {0, 0}, {300, 300}, &under);
    Node* panel = UiWorld::Box(ui.canvas, "panel", {0, 0}, {400, 400});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = c.blocksRaycasts;
    group->interactable = c.interactable;
    Button* inner = UiWorld::ButtonBox(panel, "inner", {0, 0}, {300, 300}, &inGroup);
    ui.Frame();
    ui.Tap({0, 0});
    EXPECT_EQ(under, c.wantUnder);
    EXPECT_EQ(inGroup, c.wantInGroup);
    // The button's own interactable flag is never touched here; the answer comes from the group on
    // its parent.
    EXPECT_EQ(inner->IsInteractable(), c.interactable);
    // Comparing two booleans checks both directions: the disabled tint must show when the group is
    // off and must not show when it is on.
    EXPECT_EQ(inner->node().GetComponent<Image>()->tint == inner->disabledTint, !c.interactable)
        << "a button below a non-interactable group shows the disabled tint";
  }
}

TEST(EventSystem, TheTopmostTargetFollowsSortingOrderThenTreeOrder) {
  struct Case {
    const char* name;
    int overlayOrder;     // sorting order of a canvas made after the main one
    bool backRaised;      // "back" made the last sibling on the main canvas
    const char* wantTop;  // which button takes a tap where all three overlap
  };
  // Order -1 puts the overlay below the main canvas. Without that it would cover both buttons, and
  // the sibling order of back and front could not be seen.
  const Case cases[] = {
      {"a later canvas of the same order is on top", 0, false, "overlayBtn"},
      {"a later canvas of a lower order lies below", -1, false, "front"},
      {"a higher order wins however early", 5, false, "overlayBtn"},
      {"on one canvas the last sibling is on top", -1, true, "back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    int back = 0, front = 0, over = 0;
    Button* b = UiWorld::ButtonBox(ui.canvas, "back", {0, 0}, {300, 300}, &back);
    UiWorld::ButtonBox(ui.canvas, "front", {0, 0}, {300, 300}, &front);
    Node* overlay = ui.MakeCanvas("Overlay", c.overlayOrder);
    UiWorld::ButtonBox(overlay, "overlayBtn", {0, 0}, {300, 300}, &over);
    // The back button was added first and so lies under front; moving it to the end of the sibling
    // list reverses that without creating anything new.
    if (c.backRaised) b->node().SetAsLastSibling();
    ui.Frame();
    // This stops the test before the next line would dereference a null target.
    ASSERT_NE(ui.events->TopmostTarget({0, 0}), nullptr);
    EXPECT_EQ(ui.events->TopmostTarget({0, 0})->node().name(), c.wantTop);
    ui.Tap({0, 0});
    EXPECT_EQ(back + front + over, 1) << "one tap, one click";
    // The copy into a std::string makes the comparisons below compare characters rather than
    // pointers.
    const std::string top = c.wantTop;
    // This picks the counter that belongs to the expected name. As the sum above is 1, the other
    // two counters must be 0.
    EXPECT_EQ(top == "back" ? back : top == "front" ? front : over, 1);
  }
}

TEST(EventSystem, WhatAFullScreenCoverDoesToTheButtonBelow) {
  struct Cover {
    Node* node;
    Image* image;
    CanvasGroup* group;
    Canvas* canvas;
  };
  struct Case {
    const char* name;
    // Each setup changes one aspect of an otherwise blocking cover through these pointers, before
    // the frame and the taps.
    std::function<void(Cover&)> setup;
    bool blocks;
  };
  const Case cases[] = {
      {"an image cover blocks", [](Cover&) {}, true},
      {"invisible under a zero-alpha group, it still blocks", [](Cover& c) { c.group->alpha = 0; }, true},
      {"a group that is not interactable still swallows the tap",
       [](Cover& c) { c.group->interactable = false; }, true},
      {"a group that does not block raycasts lets the tap through",
       [](Cover& c) { c.group->blocksRaycasts = false; }, false},
      {"an image that is no raycast target lets it through", [](Cover& c) { c.image->raycastTarget = false; }, false},
      {"a disabled image lets it through", [](Cover& c) { c.image->SetEnabled(false); }, false},
      {"a disabled group blocks nothing itself, its image still does",
       [](Cover& c) {
         // On its own this flag would let the tap through, as the case above shows. Disabling the
         // group afterwards must cancel the flag's effect, which leaves the plain image to block.
         c.group->blocksRaycasts = false;
         c.group->SetEnabled(false);
       },
       true},
      {"a cover on a canvas sorted below lets it through", [](Cover& c) { c.canvas->sortingOrder = -1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    int clicks = 0;
    UiWorld::ButtonBox(ui.canvas, "okBtn", {0, 0}, {200, 100}, &clicks);
    // With the same order as the main canvas, the overlay is on top because it was made later. The
    // last case lowers it to -1 to undo exactly that.
    Node* overlay = ui.MakeCanvas("Overlay", 0);
    Node* n = overlay->AddChild("cover");
    n->StretchToParent();
    Cover cover{n, n->AddComponent<Image>(), n->AddComponent<CanvasGroup>(), overlay->GetComponent<Canvas>()};
    c.setup(cover);
    ui.Frame();
    ui.Tap({0, 0});
    EXPECT_EQ(clicks, c.blocks ? 0 : 1);
    // The button spans -100 to 100 by -50 to 50, so this point is 10 units inside two of its
    // edges. An uncovered button has then been clicked twice.
    ui.Tap({-90, 40});  // the corner of the button below
    EXPECT_EQ(clicks, c.blocks ? 0 : 2);
  }
}

TEST(EventSystem, ADragGoesToTheNearestDragHandlerUnderThePress) {
  struct Case {
    const char* name;
    Vec2 from;
    bool covered;
    bool rowNotInteractable;
    bool wantListMoved, wantSliderMoved;
  };
  // A list view (400 x 600, centred) whose first row holds a slider track 300 x 40.
  const Case cases[] = {
      {"a row picture: the list scrolls", {0, 220}, false, false, true, false},
      {"the list's own background between rows", {0, -100}, false, false, true, false},
      {"a row in a non-interactable group still scrolls", {0, 220}, false, true, true, false},
      {"the slider in a row takes the drag", {0, 250}, false, false, false, true},
      {"a cover above the list takes it from both", {0, 220}, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    Image* view = UiWorld::ImageBox(ui.canvas, "list", {0, 0}, {400, 600});
    Node* content = view->node().AddChild("content");
    // With anchors and pivot at the top centre, an anchored y of 0 aligns the content's top with
    // the view's, and scrolling up makes y positive. The content is 2000 tall in a 600 view, which
    // leaves 1400 units to scroll.
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({400, 2000});
    auto* scroll = view->node().AddComponent<ScrollRect>();
    scroll->content = Ref<Node>(content);
    Image* row = UiWorld::ImageBox(content, "row", {0, -50}, {400, 100});
    // The view's top is at y 300, so -50 from there puts the row's centre at 250. The row spans y
    // 200 to 300 and the slider track 230 to 270. A press at 220 therefore hits the row's picture,
    // and one at 250 hits the track.
    row->node().SetAnchors({0.5f, 1}, {0.5f, 1});
    // The ScrollRect sits on the view, outside this group, so a row that is switched off must not
    // stop the list from scrolling.
    if (c.rowNotInteractable) row->node().AddComponent<CanvasGroup>()->interactable = false;
    Image* track = UiWorld::ImageBox(&row->node(), "slider", {0, 0}, {300, 40});
    auto* slider = track->node().AddComponent<Slider>();
    // Starting in the middle leaves room to move either way, and 0.5 is exact in binary, so the
    // later inequality is a reliable sign of movement.
    slider->SetValueWithoutNotify(0.5f);
    // The cover has an image but no drag handler. The drag must end there and not fall through to
    // the list or slider beneath it.
    if (c.covered) {
      Node* cover = ui.MakeCanvas("Overlay", 1)->AddChild("cover");
      cover->StretchToParent();
      cover->AddComponent<Image>();
    }
    ui.Frame();
    ASSERT_NE(ui.events->TopmostTarget(c.from), nullptr);

    // The final false leaves the pointer down, so IsDragging can be checked mid-drag; the release
    // follows separately below.
    ui.Drag(c.from, c.from + Vec2{100, 200}, 10, false);
    EXPECT_EQ(content->anchoredPosition().y != 0, c.wantListMoved) << content->anchoredPosition().y;
    // It follows the finger from where the drag began, one threshold past the press.
    if (c.wantListMoved) {
      // Of the 200 units moved upward, 20 go into starting the drag, so the content ends at 180
      // rather than jumping to catch up.
      EXPECT_NEAR(content->anchoredPosition().y, 200 - 20, 0.01f);
    }
    EXPECT_EQ(slider->value() != 0.5f, c.wantSliderMoved) << slider->value();
    EXPECT_EQ(scroll->IsDragging(), c.wantListMoved);
    ui.events->PointerUp(c.from + Vec2{100, 200});
    ui.Frame();
    EXPECT_FALSE(scroll->IsDragging());
  }
}

TEST(EventSystem, ClickNeedsTheUpOverThePressedButton) {
  UiWorld ui;
  int clicks = 0;
  UiWorld::ButtonBox(ui.canvas, "btn", {0, 0}, {200, 200}, &clicks);
  // This box spans x 300 to 500 and so does not touch the button, which ends at 100. The first
  // drag ends on a real target that is not the pressed one.
  UiWorld::ImageBox(ui.canvas, "elsewhere", {400, 0}, {200, 200});
  ui.Frame();

  ui.Drag({0, 0}, {400, 0}, 4);  // no drag handler: a press that ends outside
  EXPECT_EQ(clicks, 0) << "released over another target";
  ui.Drag({0, 0}, {900, 900}, 4);
  EXPECT_EQ(clicks, 0) << "released over nothing";

  // The events are sent by hand because the path matters: over the other box, then back to a point
  // inside the button. Leaving the button must not cancel the press for good.
  ui.events->PointerDown({0, 0});
  ui.events->PointerMove({400, 0});
  ui.events->PointerMove({30, 10});
  ui.events->PointerUp({30, 10});
  EXPECT_EQ(clicks, 1) << "out and back in before the release still clicks";
}

// A held button shrinks by its pressed scale; a finger near its edge must still click it.
TEST(EventSystem, AHeldButtonStillTakesAReleaseOverTheMarginItShrankFrom) {
  struct Case {
    const char* what;
    bool onPanel;    // the button sits on a panel image (else straight on the canvas)
    bool coverLate;  // an image covers the button after the press
    // Held, the button reaches to 90 instead of 100, so 95 lies in the margin it gave up, while
    // 130 is outside even the full rectangle.
    Vec2 release;
    int clicks;
  } cases[] = {
      {"over its panel", true, false, {95, 95}, 1},
      {"over nothing", false, false, {95, -95}, 1},
      {"a cover came up meanwhile", true, true, {95, 95}, 0},
      {"outside its rectangle", true, false, {130, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiWorld ui;
    int clicks = 0;
    // On the panel, a release in the margin hits the panel image; straight on the canvas it hits
    // nothing. The click has to survive both.
    Node* parent = c.onPanel ? &UiWorld::ImageBox(ui.canvas, "panel", {0, 0}, {600, 600})->node() : ui.canvas;
    Button* b = UiWorld::ButtonBox(parent, "btn", {0, 0}, {200, 200}, &clicks);
    ui.Frame();
    // The press starts in the corner on the same side as the release, at 95, which is inside the
    // button before it shrinks. A release y of 0 takes the -95 branch.
    ui.events->PointerDown({95, c.release.y > 0 ? 95.0f : -95.0f});
    ui.Frames(10);
    ASSERT_NEAR(b->node().localScale().x, b->pressedScale, 1e-4) << "held: shrunk, its edge at 90";
    // Added last on the same canvas, the cover lies above the button when the finger lifts, so the
    // margin rule must not click through it.
    if (c.coverLate) UiWorld::ImageBox(ui.canvas, "cover", {0, 0}, {1080, 1920});
    ui.events->PointerMove(c.release);
    ui.events->PointerUp(c.release);
    ui.Frames(2);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST(EventSystem, DraggingAButtonInsideAScrollRectCancelsThePress) {
  UiWorld ui;
  Image* viewImg = UiWorld::ImageBox(ui.canvas, "view", {0, 0}, {400, 600});
  Node* content = viewImg->node().AddChild("content");
  content->SetAnchors({0.5f, 1}, {0.5f, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({400, 2000});
  auto* scroll = viewImg->node().AddComponent<ScrollRect>();
  scroll->content = Ref<Node>(content);
  int clicks = 0;
  Button* b = UiWorld::ButtonBox(content, "row", {0, -150}, {400, 200}, &clicks);
  b->node().SetAnchors({0.5f, 1}, {0.5f, 1});
  ui.Frame();

  // The row's centre is taken in world coordinates before the press, so the finger's path stays
  // fixed while the list moves under it.
  const Vec2 onRow = b->node().WorldMatrix().TransformPoint2({0, 0});
  ui.events->PointerDown(onRow);
  ui.Frames(10);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_NEAR(b->node().localScale().x, b->pressedScale, 1e-4) << "held: shrunk";
  // Ten moves of 20 units with a frame after each carry the finger 200 units up, far enough for
  // the ScrollRect to take over the pointer.
  for (int i = 1; i <= 10; ++i) {
    ui.events->PointerMove(onRow + Vec2{0, 20.0f * i});
    ui.Frame();
  }
  EXPECT_FALSE(b->IsPressed()) << "the drag took the pointer from the button";
  EXPECT_TRUE(scroll->IsDragging());
  ui.events->PointerUp(onRow + Vec2{0, 200});
  // The scale returns to rest over time, so some frames must pass before it is compared with 1.
  ui.Frames(30);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(content->anchoredPosition().y, 150) << "the list followed the finger up";
  EXPECT_NEAR(b->node().localScale().x, 1.0f, 1e-4) << "back to rest after the cancel";
}

TEST(EventSystem, PointerDownThisFrameLastsOneFrame) {
  UiWorld ui;
  ui.Frame();
  EXPECT_FALSE(ui.events->IsPointerDownThisFrame());
  ui.events->PointerDown({120, -40});  // on nothing: still reported, for touch feedback
  // The flag is read before any frame runs: PointerDown sets it directly, and the next frame
  // clears it even though the finger is still down.
  EXPECT_TRUE(ui.events->IsPointerDownThisFrame());
  EXPECT_EQ(ui.events->LastPointerDown(), (Vec2{120, -40}));
  ui.Frame();
  EXPECT_FALSE(ui.events->IsPointerDownThisFrame());
  ui.events->PointerUp({120, -40});
  // The position outlives both the frame and the release; just the per-frame flag expires.
  EXPECT_EQ(ui.events->LastPointerDown(), (Vec2{120, -40}));
}

TEST(EventSystem, SecondPointerCountsOnlyWithMultiTouch) {
  UiWorld ui;
  int clicks = 0;
  UiWorld::ButtonBox(ui.canvas, "btn", {0, 0}, {200, 200}, &clicks);
  ui.Frame();
  ui.events->PointerDown({0, 0}, 1);
  ui.events->PointerUp({0, 0}, 1);
  EXPECT_EQ(clicks, 0);
  // With multi-touch off, pointer 1 is ignored altogether: it neither clicks nor marks the frame
  // as having a press.
  EXPECT_FALSE(ui.events->IsPointerDownThisFrame());
  ui.events->SetMultiTouch(true);
  ui.events->PointerDown({0, 0}, 1);
  ui.events->PointerUp({0, 0}, 1);
  EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, ListenersCanBeRemovedAndAThrowingOneDoesNotStopTheRest) {
  UiWorld ui;
  int clicks = 0;
  Button* b = UiWorld::ButtonBox(ui.canvas, "btn", {0, 0}, {200, 200}, &clicks);
  int second = 0;
  // The throwing listener is registered between the counter from ButtonBox and the second one, so
  // an exception that escaped the loop would leave second at 0.
  const int id = b->AddListener([] { throw std::runtime_error("boom"); });
  b->AddListener([&] { ++second; });
  ui.Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(b->RemoveListener(id));
  // An id can be used once; removing it again reports false and does no harm.
  EXPECT_FALSE(b->RemoveListener(id));
  // This also removes the counter that ButtonBox installed, which is why clicks stays at 1 after
  // the next tap.
  b->RemoveAllListeners();
  ui.Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(second, 1);
}

TEST(EventSystem, AButtonDestroyedByItsOwnClickLeavesNothingDangling) {
  UiWorld ui;
  int clicks = 0;
  Button* b = UiWorld::ButtonBox(ui.canvas, "btn", {0, 0}, {200, 200}, &clicks);
  World& w = ui.world;
  Node* n = &b->node();
  // The callback destroys the node that holds the button running it, so dispatch must finish
  // without relying on that button. The node pointer is captured by value and is not used after
  // the click.
  b->AddListener([&w, n] { w.Destroy(n); });
  ui.events->PointerDown({0, 0});
  ui.events->PointerUp({0, 0});
  EXPECT_EQ(clicks, 1);
  ui.Frame();
  EXPECT_EQ(ui.canvas->ChildCount(), 0u);
  // A tap on the same spot after the node is gone checks that no earlier press or hover target is
  // still held.
  ui.Tap({0, 0});
  EXPECT_EQ(ui.events->TopmostTarget({0, 0}), nullptr);
}

}  // namespace
}  // namespace engine

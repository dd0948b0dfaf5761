// The back key and the wheel: the back key reaches the topmost handler only and presses a
// back button only as a tap could; the wheel scrolls lists with their glide, sideways for
// strips, and leaves a list at its end to whatever holds it.
#include <gtest/gtest.h>

#include "engine/ui/BackKeyButton.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

class BackCounter : public Component, public IBackHandler {
 public:
  int backs = 0;
  bool OnBack() override { return ++backs, true; }
};

TEST(BackKey, GoesToTheTopmostHandlerOnly) {
  UiWorld ui;
  auto* screen = ui.canvas->AddChild("screen")->AddComponent<BackCounter>();
  Node* popupNode = ui.canvas->AddChild("popup");  // later in the tree: drawn over the screen
  auto* popup = popupNode->AddComponent<BackCounter>();
  Node* overlay = ui.MakeCanvas("Overlay", 10);
  auto* top = overlay->AddComponent<BackCounter>();
  ui.Frame();

  EXPECT_TRUE(ui.events->Back());
  EXPECT_EQ(top->backs, 1) << "the higher canvas is on top";
  overlay->SetActive(false);
  ui.events->Back();
  EXPECT_EQ(popup->backs, 1);
  EXPECT_EQ(screen->backs, 0);
  popupNode->SetActive(false);
  ui.events->Back();
  EXPECT_EQ(screen->backs, 1);
  // A group that lets no pointer through hides its handlers from the key too.
  popupNode->SetActive(true);
  popupNode->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  ui.events->Back();
  EXPECT_EQ(screen->backs, 2);
  EXPECT_EQ(popup->backs, 1);
}

TEST(BackKey, PressesTheBackButtonOnlyWhereATapWouldReachIt) {
  UiWorld ui;
  int backs = 0;
  Button* back = UiWorld::ButtonBox(ui.canvas, "backBtn", {-400, 800}, {150, 150}, &backs);
  back->node().AddComponent<BackKeyButton>();
  ui.Frame();
  EXPECT_TRUE(ui.events->Back());
  EXPECT_EQ(backs, 1);

  back->interactable = false;
  EXPECT_FALSE(ui.events->Back());
  EXPECT_EQ(backs, 1) << "a disabled back button stays unpressed";
  back->interactable = true;

  // A cover over the whole canvas (a transition, a full-screen advertisement).
  Image* cover = UiWorld::ImageBox(ui.canvas, "cover", {0, 0}, {1080, 1920});
  ui.Frame();
  EXPECT_FALSE(ui.events->Back());
  EXPECT_EQ(backs, 1) << "nothing goes back under a cover";
  cover->node().SetActive(false);
  ui.Frame();
  EXPECT_TRUE(ui.events->Back());
  EXPECT_EQ(backs, 2);
}

// A 400 x 600 view over a 400 x 2000 content pinned to its top.
struct WheelList {
  UiWorld ui;
  ScrollRect* scroll;
  Node* content;
  explicit WheelList(bool sideways = false) {
    Image* view = UiWorld::ImageBox(ui.canvas, "view", {0, 0}, sideways ? Vec2{600, 400} : Vec2{400, 600});
    content = view->node().AddChild("content");
    if (sideways) {
      content->SetAnchors({0, 0.5f}, {0, 0.5f});
      content->SetPivot({0, 0.5f});
      content->SetSizeDelta({2000, 400});
    } else {
      content->SetAnchors({0.5f, 1}, {0.5f, 1});
      content->SetPivot({0.5f, 1});
      content->SetSizeDelta({400, 2000});
    }
    scroll = view->node().AddComponent<ScrollRect>();
    scroll->content = Ref<Node>(content);
    scroll->horizontal = sideways;
    scroll->vertical = !sideways;
    ui.Frame();
  }
  Vec2 At() const { return content->anchoredPosition(); }
};

TEST(Wheel, ANotchGlidesTheListOnByItsStepWithItsOwnDeceleration) {
  WheelList l;
  EXPECT_TRUE(l.ui.events->Scroll({0, 0}, {0, -1}));  // wheel down: show what is below
  l.ui.Frame();
  const float early = l.At().y;
  EXPECT_GT(early, 0) << "it moves on the next frame";
  EXPECT_LT(early, l.scroll->wheelStep) << "and glides, not jumps";
  l.ui.Frames(240);
  EXPECT_NEAR(l.At().y, l.scroll->wheelStep, 0.01f) << "and lands on it";
  EXPECT_EQ(l.scroll->velocity(), Vec2{});
  // Two quick notches up go back to the top and no further, without springing back.
  l.ui.events->Scroll({0, 0}, {0, 1});
  l.ui.events->Scroll({0, 0}, {0, 1});
  float lowest = 1e9f;
  for (int i = 0; i < 240; ++i) {
    l.ui.Frame();
    lowest = std::min(lowest, l.At().y);
  }
  EXPECT_GT(lowest, -1) << "never pulled past the top";
  EXPECT_NEAR(l.At().y, 0, 0.01f);
}

TEST(Wheel, AListAtItsEndLeavesTheWheelToWhatHoldsIt) {
  WheelList l;
  EXPECT_FALSE(l.ui.events->Scroll({0, 0}, {0, 1})) << "already at the top";
  EXPECT_FALSE(l.ui.events->Scroll({0, 0}, {1, 0})) << "a vertical list has no sideways";
  l.scroll->inertia = false;
  EXPECT_TRUE(l.ui.events->Scroll({0, 0}, {0, -2}));
  EXPECT_FLOAT_EQ(l.At().y, 2 * l.scroll->wheelStep) << "without inertia it moves at once";
}

TEST(Wheel, AStripTakesAHorizontalWheelAndAPlainOne) {
  const struct {
    Vec2 notches;
    const char* what;
  } cases[] = {{{1, 0}, "a horizontal wheel to the right"}, {{0, -1}, "a plain wheel down"}};
  for (const auto& c : cases) {
    WheelList l(/*sideways=*/true);
    EXPECT_TRUE(l.ui.events->Scroll({0, 0}, c.notches)) << c.what;
    l.ui.Frames(240);
    EXPECT_NEAR(l.At().x, -l.scroll->wheelStep, 0.01f) << c.what << " shows what is to the right";
    EXPECT_EQ(l.At().y, 0);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Shortcut, PressesItsButtonOnlyWhereATapWouldReachItAndWithTheRightShift) {
  UiWorld ui;
  int backs = 0, forwards = 0;
  Button* back = UiWorld::ButtonBox(ui.canvas, "historyBack", {-200, 800}, {120, 120}, &backs);
  Button* forward = UiWorld::ButtonBox(ui.canvas, "historyForward", {0, 800}, {120, 120}, &forwards);
  auto bind = [](Button* b, int key, bool shift) {
    auto* s = b->node().AddComponent<ShortcutKeyButton>();
    s->keycode = key;
    s->shift = shift;
  };
  bind(back, 'z', false);
  bind(forward, 'z', true);
  ui.Frame();
  EXPECT_TRUE(ui.events->Shortcut('z', false));
  EXPECT_TRUE(ui.events->Shortcut('z', true));
  EXPECT_FALSE(ui.events->Shortcut('x', false)) << "no button takes Ctrl+X";
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(forwards, 1);

  // A popup over the buttons keeps them from acting, as it keeps taps.
  Image* cover = UiWorld::ImageBox(ui.canvas, "popup", {0, 0}, {1080, 1920});
  ui.Frame();
  EXPECT_FALSE(ui.events->Shortcut('z', false));
  EXPECT_EQ(backs, 1);
  cover->node().SetActive(false);
  back->interactable = false;
  ui.Frame();
  EXPECT_FALSE(ui.events->Shortcut('z', false)) << "a disabled button stays unpressed";
}

TEST(AlternateClick, ARightClickOrALongPressIsTheSecondActionAndNotAlsoAClick) {
  UiWorld ui;
  int clicks = 0, alternates = 0;
  Button* b = UiWorld::ButtonBox(ui.canvas, "cell", {0, 0}, {200, 200}, &clicks);
  ui.Frame();
  EXPECT_FALSE(ui.events->AlternateClick({0, 0})) << "a button without a second action passes it on";
  b->onAlternate.AddListener([&] { ++alternates; });
  EXPECT_TRUE(ui.events->AlternateClick({0, 0}));
  EXPECT_EQ(alternates, 1);
  EXPECT_EQ(clicks, 0);

  // A short press is a click; a press held past holdSeconds is the second action alone.
  ui.Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(alternates, 1);
  ui.events->PointerDown({0, 0});
  ui.Frames(static_cast<int>(b->holdSeconds * 60) + 3);
  EXPECT_EQ(alternates, 2) << "fired while still held";
  ui.events->PointerUp({0, 0});
  ui.Frame();
  EXPECT_EQ(clicks, 1) << "the hold was not also a click";
  ui.Tap({0, 0});
  EXPECT_EQ(clicks, 2) << "the next tap is a click again";

  b->interactable = false;
  EXPECT_FALSE(ui.events->AlternateClick({0, 0}));
  EXPECT_EQ(alternates, 2);
}

}  // namespace
}  // namespace engine

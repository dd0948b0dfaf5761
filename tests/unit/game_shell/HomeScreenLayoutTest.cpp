// The home screen's layout as the packaged kit draws it, at the window shapes the game supports:
// labels under their own buttons, the side buttons clear of the sofa in the background, the
// counters apart from each other and from the avatar, their numbers (seven digits) inside the
// bar between the icon and the plus, and everything inside the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "game/ui/general/pose/PoseTab.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "tests/support/KitWorld.h"

namespace {

using engine::Node;
using engine::Rect;

Rect Bounds(const Node& n) { return engine::TransformedBounds(n.WorldMatrix(), n.LocalRect()); }

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
         inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

std::string Str(const Rect& r) {
  return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h) + "]";
}

// The home screen built on a canvas of the shape a window of `pixels` gets, with the packaged
// pictures and fonts (so sliced ends and text widths are the real ones).
struct Home {
  engine::World world;
  kittest::KitWorld kit;
  Node* canvas = nullptr;
  Node* screen = nullptr;
  CoreUI::HomeScreen* home = nullptr;

  explicit Home(engine::Vec2 pixels)
      : kit(world, engine::CanvasSizeFor(pixels.x, pixels.y)) {
    canvas = world.CreateRoot("Canvas");
    canvas->SetSizeDelta(engine::CanvasSizeFor(pixels.x, pixels.y));
    screen = CoreUI::BuildHomeScreen(canvas);
    home = screen->GetComponent<CoreUI::HomeScreen>();
    // The resting places of the entrance animation.
    const float* rowY = home->sideRowY;
    const struct {
      engine::Ref<engine::Button>& button;
      engine::Vec2 pos;
    } rest[] = {{home->poseBtn, {112, rowY[0]}},        {home->dailyBtn, {112, rowY[1]}},
                {home->leaderboardBtn, {112, rowY[2]}}, {home->furnitureBtn, {-112, rowY[0]}},
                {home->collectionBtn, {-112, rowY[1]}}, {home->characterBtn, {-112, rowY[2]}}};
    for (const auto& r : rest) r.button->node().SetAnchoredPosition(r.pos);
  }
  bool Ready() const { return kit.Ready(); }
  std::vector<engine::Button*> SideButtons() const {
    return {home->poseBtn.Get(),      home->dailyBtn.Get(),      home->leaderboardBtn.Get(),
            home->furnitureBtn.Get(), home->collectionBtn.Get(), home->characterBtn.Get()};
  }
};

struct Shape {
  const char* name;
  engine::Vec2 pixels;
};
// Portrait phone, a narrow tall window, a 3:4 window and a wide 4:3 one.
const Shape kShapes[] = {{"540x960", {540, 960}},
                         {"600x1300", {600, 1300}},
                         {"720x960", {720, 960}},
                         {"1280x960", {1280, 960}}};

TEST(HomeScreenLayout, SideLabelsSitUnderTheirOwnButtonsInsideTheCanvas) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Home h(shape.pixels);
    if (!h.Ready()) GTEST_SKIP() << "no headless renderer or packaged data";
    const Rect canvas = Bounds(*h.canvas);
    const auto buttons = h.SideButtons();
    for (engine::Button* b : buttons) {
      SCOPED_TRACE(b->node().name());
      const Rect own = Bounds(b->node());
      Node* labelNode = b->node().Find("label");
      ASSERT_NE(labelNode, nullptr);
      const Rect label = Bounds(*labelNode);
      EXPECT_TRUE(Inside(own, canvas)) << Str(own);
      EXPECT_TRUE(Inside(label, canvas)) << Str(label);
      EXPECT_NEAR(label.Center().x, own.Center().x, 0.5f) << "centred under its button";
      EXPECT_LE(label.y + label.h, own.y + 0.5f) << "below its button";
      EXPECT_LT(own.y - (label.y + label.h), 20.0f) << "close under its button";
      for (engine::Button* other : buttons) {
        if (other == b) continue;
        const Rect o = Bounds(other->node());
        EXPECT_FALSE(Overlap(label, o)) << "the label runs into " << other->node().name();
        EXPECT_FALSE(Overlap(own, o)) << "overlaps " << other->node().name();
        // The label is nearer its own button than any other button above or below it.
        if (std::abs(o.Center().x - own.Center().x) < 1 && o.y + o.h <= label.y) {
          EXPECT_GT(label.y - (o.y + o.h), own.y - (label.y + label.h)) << "reads as the label of " << other->node().name();
        }
      }
      auto* text = labelNode->GetComponent<engine::Text>();
      EXPECT_LE(text->TextSize().x, label.w + 0.5f) << "the label text fits its box";
    }
  }
}

TEST(HomeScreenLayout, RankingAndItsLabelClearTheSofa) {
  Home h({540, 960});
  if (!h.Ready()) GTEST_SKIP() << "no headless renderer or packaged data";
  // The sofa (with its legs) in the packaged home background, which fills the 1080 x 1920
  // canvas: from the left edge to x 290 and from y 330 to 595 above the bottom edge.
  const Rect canvas = Bounds(*h.canvas);
  const Rect sofa{canvas.x, canvas.y + 330, 290, 265};
  for (engine::Button* b : h.SideButtons()) {
    SCOPED_TRACE(b->node().name());
    EXPECT_FALSE(Overlap(Bounds(b->node()), sofa)) << Str(Bounds(b->node()));
    EXPECT_FALSE(Overlap(Bounds(*b->node().Find("label")), sofa));
  }
}

TEST(HomeScreenLayout, CountersHoldSevenDigitsBetweenTheIconAndThePlus) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Home h(shape.pixels);
    if (!h.Ready()) GTEST_SKIP() << "no headless renderer or packaged data";
    const Rect canvas = Bounds(*h.canvas);
    const Rect avatar = Bounds(*h.home->avatarRect);
    EXPECT_TRUE(Inside(avatar, canvas));
    const Node* counters[] = {h.home->heartRect.Get(), h.home->moneyRect.Get(), h.home->keyRect.Get()};
    for (const Node* c : counters) {
      SCOPED_TRACE(c->name());
      const Rect box = Bounds(*c);
      EXPECT_TRUE(Inside(box, canvas)) << Str(box) << " in " << Str(canvas);
      EXPECT_FALSE(Overlap(box, avatar)) << "runs into the avatar";
      for (const Node* o : counters) {
        if (o != c) {
          EXPECT_FALSE(Overlap(box, Bounds(*o))) << "runs into " << o->name();
        }
      }

      // The picture's ends as drawn: its slice borders at the counter's height.
      auto* img = c->GetComponent<engine::Image>();
      ASSERT_TRUE(img && img->sprite) << "the counter picture is packaged";
      const float k = box.h / img->sprite->region.h;
      const float iconEnd = box.x + img->sprite->border[0] * k;
      const float plusStart = box.x + box.w - img->sprite->border[2] * k;
      EXPECT_NEAR(img->PixelScale(), k, 1e-3f) << "the round ends keep their proportions";

      Node* valueNode = c->Find("value");
      ASSERT_NE(valueNode, nullptr);
      auto* value = valueNode->GetComponent<engine::Text>();
      for (const char* digits : {"0", "1000", "9999999"}) {
        SCOPED_TRACE(digits);
        value->SetText(digits);
        const engine::Vec2 size = value->TextSize();
        const Rect bar = Bounds(*valueNode);
        ASSERT_GT(size.x, 0) << "the font measures";
        // Centred in its rectangle: what it draws spans the middle `size.x` of it.
        const float left = bar.Center().x - size.x * 0.5f, right = bar.Center().x + size.x * 0.5f;
        EXPECT_GE(left, iconEnd) << "the number runs over the icon";
        EXPECT_LE(right, plusStart) << "the number runs over the plus";
        EXPECT_LE(size.y, box.h + 0.5f);
        EXPECT_GE(value->EffectiveFontSize(), 24.0f) << "still legible";
      }

      Node* plus = c->Find("plusBtn");
      ASSERT_NE(plus, nullptr);
      EXPECT_NE(plus->GetComponent<engine::Button>(), nullptr);
      EXPECT_GE(Bounds(*plus).x, plusStart - 0.5f) << "the plus's tap area is over the plus";
    }
  }
}


TEST(HomeScreenLayout, OpenPoseTabStaysBetweenThePoseButtonAndTheAvatar) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Home h(shape.pixels);
    if (!h.Ready()) GTEST_SKIP() << "no headless renderer or packaged data";
    Node* tab = h.screen->Find("PoseTab");
    ASSERT_NE(tab, nullptr);
    auto* pose = tab->GetComponent<CoreUI::PoseTab>();
    ASSERT_NE(pose, nullptr);
    tab->SetSizeDelta({pose->wid, pose->maxHei});  // fully open
    const Rect open = Bounds(*tab);
    EXPECT_TRUE(Inside(open, Bounds(*h.canvas)));
    EXPECT_FALSE(Overlap(open, Bounds(*h.home->avatarRect))) << Str(open) << " " << Str(Bounds(*h.home->avatarRect));
    EXPECT_FALSE(Overlap(open, Bounds(h.home->poseBtn->node()))) << "covers the pose button that closes it";
  }
}

}  // namespace

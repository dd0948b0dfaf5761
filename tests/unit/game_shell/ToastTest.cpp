// The toast as the main scene builds it: every message sits on its panel, which holds the
// whole text with a margin and stays inside the screen, and the text reads against the panel
// at a contrast of at least 4.5:1 (WCAG AA).
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "game/ui/general/GeneralLayouts.h"
#include "tests/support/KitWorld.h"

namespace {

// The world matrix carries the node's scale, so bounds taken during the toast's scale-in come out
// too small; measure only once the scale is back at 1.
engine::Rect ToastBounds(const engine::Node& n) { return engine::TransformedBounds(n.WorldMatrix(), n.LocalRect()); }

TEST(Toast, EveryMessageSitsOnAReadablePanelThatHoldsIt) {
  shelltest::Shell s;
  kittest::KitWorld kit(s.world, {1080, 1920});
  if (!kit.Ready()) GTEST_SKIP() << "no headless renderer or packaged data";
  engine::Node* canvas = s.world.CreateRoot("Canvas");
  canvas->SetSizeDelta({1080, 1920});
  engine::Node* highestParent = canvas->AddChild("highestParent");
  highestParent->StretchToParent();
  engine::Text* t = CoreUI::BuildToast(highestParent);
  // The shell's coordinator starts with a bare text node; pointing notiTxt at the built toast
  // makes ShowNotification drive the real layout.
  s.ui->notiTxt = t;
  engine::Image* panel = t->node().GetComponent<engine::Image>();
  ASSERT_NE(panel, nullptr) << "the toast has a panel";
  ASSERT_NE(panel->sprite, nullptr) << "a rounded kit picture";
  const auto& comps = t->node().components();
  // Position in the component list stands for draw order here, so the panel must have the smaller
  // index or it would cover the text.
  size_t panelAt = 0, textAt = 0;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (comps[i].get() == panel) panelAt = i;
    if (comps[i].get() == t) textAt = i;
  }
  EXPECT_LT(panelAt, textAt) << "the panel is drawn under the text";

  const engine::Rect screen = ToastBounds(*canvas);
  for (const char* message : {"No Ads Available", "Coming soon", "All items are unlocked!", "Saved To Library",
                              "A message far longer than any toast the game shows, to see it kept inside"}) {
    SCOPED_TRACE(message);
    s.ui->ShowNotification(message, 0.75f);
    // 0.4 s is 24 frames: past the 0.35 s fade and scale in, and well before the 1.1 s mark where
    // the fade out begins, so colours and bounds are at rest.
    s.Run(0.4);  // faded in
    EXPECT_EQ(t->text(), message);
    const engine::Color text = t->color, face = kittest::DrawnMiddleColour(*panel);
    EXPECT_NEAR(face.a, 1.0f, 1e-3f) << "an opaque panel";
    EXPECT_GE(kittest::ContrastRatio(text, face), 4.5);

    const engine::Rect box = ToastBounds(t->node());
    const engine::Vec2 size = t->TextSize();
    ASSERT_GT(size.x, 0) << "the font measures";
    // The width check asks for 20 units on each side, the height check for 20 in total, which is
    // 10 above and 10 below centred text.
    const float margin = 20;
    EXPECT_GE(box.w, size.x + 2 * margin) << "the panel holds the text's width";
    EXPECT_GE(box.h, size.y + margin) << "the panel holds the text's height";
    EXPECT_GE(box.x, screen.x);
    EXPECT_LE(box.x + box.w, screen.x + screen.w);
    EXPECT_LT(box.w, 1000) << "the panel sizes to the text, not to the screen";
    // This brings the toast to 1.6 s, past its end at 1.35 s, so the next message starts from a
    // hidden node.
    s.Run(1.2);
    EXPECT_FALSE(t->node().activeSelf());
  }
  s.ui->ShowNotification("", 0.75f);
  s.Run(0.4);
  EXPECT_EQ(ToastBounds(t->node()).w, 0) << "an empty message shows no empty panel";
}

}  // namespace

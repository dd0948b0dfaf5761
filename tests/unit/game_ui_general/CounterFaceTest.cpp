// The counter face every wallet counter wears, with the packaged kit and fonts: at the sizes the
// screens use, the round ends keep their proportions, the number (up to seven digits) stays in
// the bar between the icon and the plus, and the plus is a button only when it leads somewhere.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/screen/game/GameScreen.h"
#include "tests/support/KitWorld.h"

namespace {

// Bounds carries a node's local rectangle through its world matrix, so the boxes of a counter, its
// text and its plus share one space and can be compared though the nodes have different parents,
// anchors and scales.
engine::Rect Bounds(const engine::Node& n) { return engine::TransformedBounds(n.WorldMatrix(), n.LocalRect()); }

TEST(CounterFace, SevenDigitsStayBetweenTheIconAndThePlusAtEverySize) {
  uitest::Ui ui;
  kittest::KitWorld kit(ui.world, {1080, 1920});
  if (!kit.Ready()) GTEST_SKIP() << "no headless renderer or packaged data";
  struct Case {
    const char* what;
    engine::Vec2 size;
    float fontSize;
    bool display;
  };
  const Case cases[] = {{"home", {262, 76}, 40, false}, {"dress-up", {300, 96}, 40, false}, {"shared", {300, 96}, 44, true}};
  int n = 0;
  for (const Case& c : cases) {
    for (const char* picture : {"UI/counter_coin.png", "UI/counter_heart.png", "UI/counter_key.png"}) {
      SCOPED_TRACE(std::string(c.what) + " " + picture);
      engine::Node* counter = ui.Child("counter" + std::to_string(n++));
      counter->SetSizeDelta(c.size);
      // The plus action captures this counter by reference, and it goes out of scope at the end of
      // the iteration while the counter node stays in the tree, so the action must be run before
      // then.
      int taps = 0;
      CoreUI::CounterFace face = CoreUI::AddCounterFace(counter, picture, "value", c.fontSize, c.display, [&taps] { ++taps; });
      auto* img = counter->GetComponent<engine::Image>();
      ASSERT_TRUE(img && img->sprite);
      const engine::Rect box = Bounds(*counter);
      // The sprite's borders are in its own pixels, and k turns them into on-screen units. With a
      // region 152 high in a box 76 high, k would be 0.5 and a border of 60 would cover 30.
      const float k = box.h / img->sprite->region.h;
      EXPECT_NEAR(img->PixelScale(), k, 1e-3f) << "the ends scale with the height";
      const float iconEnd = box.x + img->sprite->border[0] * k;
      const float plusStart = box.x + box.w - img->sprite->border[2] * k;
      for (const char* digits : {"7", "98765", "9999999"}) {
        SCOPED_TRACE(digits);
        face.value->SetText(digits);
        // The text's edges are taken as half its measured width either side of its node's middle:
        // a width of 100 around 150 reaches from 100 to 200. This holds for centred text.
        const float w = face.value->TextSize().x, mid = Bounds(face.value->node()).Center().x;
        // A width of zero would let both edge checks pass with nothing drawn.
        ASSERT_GT(w, 0);
        EXPECT_GE(mid - w / 2, iconEnd);
        EXPECT_LE(mid + w / 2, plusStart);
        // Shrinking the text could satisfy the edge checks at any length, so the size also has a
        // floor of 24, against the 40 or 44 asked for.
        EXPECT_GE(face.value->EffectiveFontSize(), 24.0f);
      }
      ASSERT_NE(face.plus, nullptr);
      EXPECT_GE(Bounds(face.plus->node()).x, plusStart - 0.5f);
      face.plus->onClick.Invoke();
      EXPECT_EQ(taps, 1) << "the plus runs its action";
    }
  }
  engine::Node* plain = ui.Child("plain");
  plain->SetSizeDelta({300, 96});
  // With no action passed, the face must return a null plus and also leave no button node behind.
  EXPECT_EQ(CoreUI::AddCounterFace(plain, "UI/counter_coin.png", "value", 40, false).plus, nullptr);
  EXPECT_EQ(plain->Find("plusBtn"), nullptr) << "no button that does nothing";
}


// The dress-up screen's money counter wears the same face.
TEST(CounterFace, TheDressUpCounterHoldsSevenDigits) {
  uitest::Ui ui;
  kittest::KitWorld kit(ui.world, {1080, 1920});
  if (!kit.Ready()) GTEST_SKIP() << "no headless renderer or packaged data";
  engine::Node* screen = CoreUI::BuildGameScreen(ui.root);
  engine::Node* money = screen->Find("moneyUI");
  ASSERT_NE(money, nullptr);
  auto* img = money->GetComponent<engine::Image>();
  ASSERT_TRUE(img && img->sprite);
  auto* value = money->Find("moneyTxt")->GetComponent<engine::Text>();
  value->SetText("9999999");
  // The box comes from the built screen rather than from a size set here, so a change to that
  // layout is measured too.
  const engine::Rect box = Bounds(*money);
  const float k = box.h / img->sprite->region.h;
  const float w = value->TextSize().x, mid = Bounds(value->node()).Center().x;
  EXPECT_GE(mid - w / 2, box.x + img->sprite->border[0] * k) << "over the coin";
  EXPECT_LE(mid + w / 2, box.x + box.w - img->sprite->border[2] * k) << "over the plus";
}

}  // namespace

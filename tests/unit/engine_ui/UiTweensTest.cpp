// Interface tweens reach their ends and stop by target.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/UiTweens.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

// Runs four interface tweens from one table, each in a fresh world, once to its end and once
// killed partway. Every case uses the same kind of node, carrying an Image, a CanvasGroup and a
// Slider, and picks the component it needs. The read functions turn each value into progress, so a
// fade towards 0 and a slider rising to 1 share the same checks.
TEST(UiTweens, EachTweenMovesItsValueAndStopsByTarget) {
  struct Case {
    const char* name;
    std::function<TweenHandle(Node&)> start;  // tween towards the end over 0.5 s
    std::function<float(Node&)> read;         // 0 at the start, 1 at the end
    std::function<const Object*(Node&)> target;
  };
  const Case cases[] = {
      {"image fade", [](Node& n) { return DoFade(*n.GetComponent<Image>(), 0, 0.5f); },
       [](Node& n) { return 1 - n.GetComponent<Image>()->color.a; },
       [](Node& n) -> const Object* { return n.GetComponent<Image>(); }},
      {"image colour", [](Node& n) { return DoColor(*n.GetComponent<Image>(), Color(1, 0, 0, 1), 0.5f); },
       [](Node& n) { return 1 - n.GetComponent<Image>()->color.g; },
       [](Node& n) -> const Object* { return n.GetComponent<Image>(); }},
      {"group fade", [](Node& n) { return DoFade(*n.GetComponent<CanvasGroup>(), 0, 0.5f); },
       [](Node& n) { return 1 - n.GetComponent<CanvasGroup>()->alpha; },
       [](Node& n) -> const Object* { return n.GetComponent<CanvasGroup>(); }},
      {"slider value", [](Node& n) { return DoValue(*n.GetComponent<Slider>(), 1, 0.5f); },
       [](Node& n) { return n.GetComponent<Slider>()->value(); },
       [](Node& n) -> const Object* { return n.GetComponent<Slider>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool kill : {false, true}) {
      UiWorld ui;
      Node& n = UiWorld::ImageBox(ui.canvas, "thing", {0, 0}, {100, 100})->node();
      n.AddComponent<CanvasGroup>();
      n.AddComponent<Slider>();
      ui.Frame();
      c.start(n);
      // 15 frames of 1/60 s are 0.25 s, half of the tween. The wide bounds only ask that it is
      // under way, not that it follows a particular curve.
      ui.Frames(15);
      const float mid = c.read(n);
      EXPECT_GT(mid, 0.1f);
      EXPECT_LT(mid, 0.95f);
      if (kill) {
        KillTweensOf(ui.world, c.target(n));
        ui.Frames(30);
        // Compared exactly: a kill has to leave the value where it stood, neither finishing the
        // tween nor undoing it.
        EXPECT_EQ(c.read(n), mid) << "killed by its target";
      } else {
        ui.Frames(30);
        EXPECT_FLOAT_EQ(c.read(n), 1);
      }
    }
  }
}

}  // namespace
}  // namespace engine

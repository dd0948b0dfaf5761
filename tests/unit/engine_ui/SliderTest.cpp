// Slider value, fill and handle placement, pointer input and interactable.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

// Drives a Slider through direct value changes and simulated pointer drags, and checks the anchors
// of its fill and handle and the events it sends. The fixture builds a 400 by 40 track centred on
// the canvas, with fill and handle inside stretched areas, and runs one frame before a test acts.
// Its listener captures the fixture's own address to record changes, so a fixture has to stay
// where it was constructed.
struct SliderFixture {
  UiWorld ui;
  Slider* slider;
  Node* fill;
  Node* handle;
  std::vector<float> changes;
  SliderFixture() {
    Image* track = UiWorld::ImageBox(ui.canvas, "slider", {0, 0}, {400, 40});
    Node* fillArea = track->node().AddChild("fillArea");
    fillArea->StretchToParent();
    fill = fillArea->AddChild("fill");
    fill->SetSizeDelta({0, 0});
    Node* handleArea = track->node().AddChild("handleArea");
    handleArea->StretchToParent();
    handle = handleArea->AddChild("handle");
    handle->SetSizeDelta({40, 0});
    slider = track->node().AddComponent<Slider>();
    slider->fillRect = Ref<Node>(fill);
    slider->handleRect = Ref<Node>(handle);
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    ui.Frame();
  }
};

TEST(Slider, ValueMovesFillAndHandleInEachDirection) {
  struct Case {
    Slider::Direction dir;
    Vec2 fillMin, fillMax, handleAt;
  };
  const Case cases[] = {
      {Slider::Direction::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0.5f}},
      {Slider::Direction::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0.5f}},
      {Slider::Direction::BottomToTop, {0, 0}, {1, 0.25f}, {0.5f, 0.25f}},
      {Slider::Direction::TopToBottom, {0, 0.75f}, {1, 1}, {0.5f, 0.75f}},
  };
  for (const Case& c : cases) {
    SliderFixture f;
    // Starts the handle at the centre on both axes, so the 0.5 expected across the slider's
    // direction is the part the slider leaves alone.
    f.handle->SetAnchor({0.5f, 0.5f});
    f.slider->direction = c.dir;
    f.slider->SetValue(0.25f);
    EXPECT_EQ(f.fill->anchorMin(), c.fillMin);
    EXPECT_EQ(f.fill->anchorMax(), c.fillMax);
    EXPECT_EQ(f.handle->anchorMin(), c.handleAt);
    EXPECT_EQ(f.handle->anchorMax(), c.handleAt);
  }
  SliderFixture f;
  // 1.7 is clamped to 1 and recorded. The following 1.0 changes nothing, and 0.5 goes in silently,
  // so one entry remains and the fill is half of 400.
  f.slider->SetValue(1.7f);
  f.slider->SetValue(1.0f);
  f.slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(f.changes, (std::vector<float>{1.0f})) << "clamped, and no event for an unchanged value";
  EXPECT_EQ(f.fill->Size().x, 200);
}

TEST(Slider, PressAndDragSetTheValueOnlyWhileInteractable) {
  SliderFixture f;
  // The track spans x from -200 to 200, so the press at -100 gives 100/400 = 0.25 and the release
  // at 100 gives 300/400 = 0.75.
  f.ui.Drag({-100, 0}, {100, 0}, 4);
  EXPECT_FLOAT_EQ(f.slider->value(), 0.75f);
  EXPECT_FLOAT_EQ(f.changes.front(), 0.25f) << "the press itself jumps to the pointer";

  f.slider->interactable = false;
  f.ui.Drag({100, 0}, {-200, 0}, 4);
  EXPECT_FLOAT_EQ(f.slider->value(), 0.75f);

  f.slider->interactable = true;
  f.slider->node().AddComponent<CanvasGroup>()->interactable = false;
  f.ui.Drag({100, 0}, {-200, 0}, 4);
  EXPECT_FLOAT_EQ(f.slider->value(), 0.75f) << "a non-interactable group above it";
}

}  // namespace
}  // namespace engine

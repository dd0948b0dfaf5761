// The two switches: SetData shows a state at once without events, a tap flips the state and
// runs the bound action after starting the animation, and the sliding toggle's travel time
// always matches the distance left, also when a second tap reverses it midway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/ui/general/CollectionSwitchButton.h"
#include "game/ui/general/SwitchUIButtonController.h"
#include "game/ui/popup/settings/SettingsPopupController.h"
#include "tests/support/KitWorld.h"

namespace {

using CoreUI::SwitchUIButtonController;
using uitest::kSlack;

// Exercises the icon switch and the sliding toggle through small hand-wired fixtures, with named
// sprites standing for their on and off pictures. Both fixtures keep the node inactive while the
// fields are filled and activate it last. Tests then call SetData to set a state and its two
// actions, invoke the button's onClick as a tap, and compare fields and elapsed time. The last
// test builds the real settings popup instead and compares the colours drawn for its switches.
engine::SpritePtr NamedSprite(const char* name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

struct IconSwitch {
  uitest::Ui ui;
  engine::Node* node;
  engine::Button* btn;
  SwitchUIButtonController* sw;
  engine::Image *bg, *icon;
  int ons = 0, offs = 0;
  IconSwitch() {
    node = ui.Child("soundBtn");
    node->SetActive(false);
    bg = node->AddComponent<engine::Image>();
    btn = node->AddComponent<engine::Button>();
    // This fires if the listener survives until a tap, so the tests that tap also check its
    // removal.
    btn->AddListener([] { ADD_FAILURE() << "the layout's own listener must be removed"; });
    icon = ui.Child("icon", node)->AddComponent<engine::Image>();
    sw = node->AddComponent<SwitchUIButtonController>();
    sw->bgImg = bg;
    sw->iconImg = icon;
    sw->onSp = NamedSprite("on");
    sw->offSp = NamedSprite("off");
    node->SetActive(true);
  }
  // The actions capture this, so the fixture has to stay where it was built for as long as the
  // switch may call them.
  void Bind(bool on) {
    sw->SetData(on, [this] { ++ons; }, [this] { ++offs; });
  }
};

TEST(SwitchUIButton, SetDataShowsTheLookAtOnceAndRaisesNothing) {
  // Off multiplies nothing away from the alpha: red, green and blue go to 0.75 on the background
  // and the icon alike.
  const engine::Color grey{0.75f, 0.75f, 0.75f, 1};
  for (bool on : {true, false}) {
    IconSwitch s;
    s.Bind(on);
    EXPECT_EQ(s.sw->isOn, on);
    EXPECT_EQ(s.icon->sprite->name, on ? "on" : "off");
    EXPECT_EQ(s.bg->color, on ? engine::Color::White() : grey);
    EXPECT_EQ(s.icon->color, on ? engine::Color::White() : grey);
    s.ui.Run(0.5);
    EXPECT_EQ(s.ons + s.offs, 0);
  }
}

TEST(SwitchUIButton, ATapFlipsChangesTheIconAtOnceAndTintsOverAQuarterSecond) {
  IconSwitch s;
  s.Bind(true);
  s.btn->onClick.Invoke();
  EXPECT_FALSE(s.sw->isOn);
  EXPECT_EQ(s.offs, 1);
  EXPECT_EQ(s.ons, 0);
  EXPECT_EQ(s.icon->sprite->name, "off") << "the icon changes at once";
  EXPECT_FLOAT_EQ(s.bg->color.r, 1) << "the tint has not moved yet";
  // The small margin absorbs float rounding at the end of the tint.
  const double took = s.ui.RunUntil([&] { return s.bg->color.r <= 0.75f + 1e-6f; });
  EXPECT_NEAR(took, SwitchUIButtonController::TRUE_DURATION, kSlack);
  EXPECT_NEAR(s.icon->color.g, 0.75f, 1e-5f);

  s.btn->onClick.Invoke();
  EXPECT_TRUE(s.sw->isOn);
  EXPECT_EQ(s.ons, 1);
  s.ui.Run(0.3);
  EXPECT_EQ(s.bg->color, engine::Color::White());
}

TEST(SwitchUIButton, SetDataAgainReplacesTheActions) {
  IconSwitch s;
  s.Bind(false);
  int other = 0;
  // The same state is passed again, so a change of actions has to take effect even when the look
  // does not change.
  s.sw->SetData(false, [&] { ++other; }, nullptr);
  s.btn->onClick.Invoke();
  EXPECT_EQ(other, 1);
  EXPECT_EQ(s.ons, 0) << "the first binding is gone";
  s.btn->onClick.Invoke();  // no off action bound: still animates, nothing breaks
  EXPECT_FALSE(s.sw->isOn);
}

struct Toggle {
  uitest::Ui ui;
  engine::Node* node;
  engine::Button* btn;
  CollectionSwitchButton* sw;
  engine::Node* knob;
  engine::Image* knobImg;
  engine::Slider* slider;
  // The slider must be wired before the node is activated, because the switch has its width once
  // activation is done, with no SetData call. The knob's two stops are 212 units apart, the same
  // as the track's width.
  Toggle() {
    node = ui.Child("lightSwitch");
    node->SetSizeDelta({212, 80});
    node->SetActive(false);
    btn = node->AddComponent<engine::Button>();
    engine::Node* track = ui.Child("slider", node);
    track->SetSizeDelta({212, 80});
    slider = track->AddComponent<engine::Slider>();
    knob = ui.Child("switchRect", node);
    knobImg = knob->AddComponent<engine::Image>();
    sw = node->AddComponent<CollectionSwitchButton>();
    sw->switchRect = knob;
    sw->slider = slider;
    sw->turnOffPos = {-53, 0};
    sw->turnOnPos = {159, 0};  // 212 units: two TRUE_DISTANCEs, 0.5 s
    sw->onSwitch = NamedSprite("sun");
    sw->offSwitch = NamedSprite("moon");
    node->SetActive(true);
  }
  float X() const { return knob->anchoredPosition().x; }
};

TEST(CollectionSwitch, MeasuresTheSliderAndShowsSetDataAtOnce) {
  Toggle t;
  EXPECT_FLOAT_EQ(t.sw->sliderWid, 212);
  int events = 0;
  t.sw->SetData(true, [&] { ++events; }, [&] { ++events; });
  EXPECT_FLOAT_EQ(t.X(), 159);
  EXPECT_FLOAT_EQ(t.slider->value(), 1);
  EXPECT_EQ(t.knobImg->sprite->name, "sun");
  // Called directly, this jumps to the off look like SetData does, and the event count below stays
  // at 0.
  t.sw->TurnedOffSwitch();
  EXPECT_FLOAT_EQ(t.X(), -53);
  EXPECT_FLOAT_EQ(t.slider->value(), 0);
  EXPECT_EQ(t.knobImg->sprite->name, "moon");
  EXPECT_EQ(events, 0);
}

TEST(CollectionSwitch, KnobAndFillTravelAtOneSpeed) {
  Toggle t;
  int ons = 0;
  t.sw->SetData(false, [&] { ++ons; }, nullptr);
  t.btn->onClick.Invoke();
  EXPECT_EQ(ons, 1);
  EXPECT_EQ(t.knobImg->sprite->name, "sun") << "the knob picture changes at once";
  // Half of the 0.5 s travel, which puts the knob at -53 + 212 / 2 = 53 and the fill at 0.5.
  t.ui.Run(0.25);
  // Half way in both, a frame of lag at most.
  EXPECT_NEAR(t.X(), 53, 212 * uitest::kFrame / 0.5f + 1);
  EXPECT_NEAR(t.slider->value(), 0.5f, uitest::kFrame / 0.5f + 0.01f);
  const double rest = t.ui.RunUntil([&] { return t.X() >= 159; });
  EXPECT_NEAR(0.25 + rest, 0.5, kSlack);
  EXPECT_FLOAT_EQ(t.slider->value(), 1);
}

TEST(CollectionSwitch, ASecondTapReversesMidwayInTheTimeTheDistanceLeftTakes) {
  Toggle t;
  int ons = 0, offs = 0;
  t.sw->SetData(false, [&] { ++ons; }, [&] { ++offs; });
  t.btn->onClick.Invoke();
  t.ui.Run(0.1);
  // Measured rather than assumed, because the time back is worked out from where the knob really
  // is.
  const float travelled = t.X() - -53;
  // A knob that had barely moved would be back at once and prove nothing about the timing.
  ASSERT_GT(travelled, 10);
  t.btn->onClick.Invoke();
  EXPECT_FALSE(t.sw->isOn);
  EXPECT_EQ(offs, 1);
  EXPECT_EQ(t.knobImg->sprite->name, "moon");
  const double back = t.ui.RunUntil([&] { return t.X() <= -53; });
  // With 106 units per 0.25 s, a knob 42.4 units out needs 42.4 / 106 * 0.25 = 0.1 s to return.
  const double expected = travelled / CollectionSwitchButton::TRUE_DISTANCE * CollectionSwitchButton::TRUE_DURATION;
  EXPECT_NEAR(back, expected, kSlack);
  EXPECT_LT(back, 0.3) << "not the full 0.5 s travel";
  EXPECT_FLOAT_EQ(t.slider->value(), 0);
  // Gives a first move that was still running the time to drag the knob away from its off stop.
  t.ui.Run(0.5);
  EXPECT_FLOAT_EQ(t.X(), -53) << "the first move was stopped";
}


// The settings switches as built: off is grey (no hue left in the drawn button) and far from
// the teal of on, not a darker shade of it.
TEST(SwitchUIButton, SettingsSwitchOffIsGreyAndClearlyNotOn) {
  uitest::Ui ui;
  kittest::KitWorld kit(ui.world, {1080, 1920});
  // The colours come from drawn pixels, so without a renderer and the packaged data the test is
  // skipped, not failed.
  if (!kit.Ready()) GTEST_SKIP() << "no headless renderer or packaged data";
  engine::Node* popup = CoreUI::BuildSettingsPopup(ui.root);
  auto* settings = popup->GetComponent<CoreUI::SettingsPopupController>();
  for (SwitchUIButtonController* sw : {settings->soundSwitch.Get(), settings->musicSwitch.Get()}) {
    ASSERT_NE(sw, nullptr);
    SCOPED_TRACE(sw->node().Path());
    sw->SetData(true, nullptr, nullptr);
    const engine::Color on = kittest::DrawnMiddleColour(*sw->bgImg);
    sw->SetData(false, nullptr, nullptr);
    const engine::Color off = kittest::DrawnMiddleColour(*sw->bgImg);
    // The spread between the strongest and weakest channel: 0 for a pure grey, 0.5 for (0.2, 0.7,
    // 0.7).
    const float hue = std::max({off.r, off.g, off.b}) - std::min({off.r, off.g, off.b});
    EXPECT_LT(hue, 0.08f) << "off is grey: " << off.r << " " << off.g << " " << off.b;
    // Adds up the three channel differences. Darkening all channels by 0.15 gives 0.45, which is
    // too little to pass.
    const float apart = std::abs(on.r - off.r) + std::abs(on.g - off.g) + std::abs(on.b - off.b);
    EXPECT_GT(apart, 0.5f) << "on and off look alike";
  }
}

}  // namespace

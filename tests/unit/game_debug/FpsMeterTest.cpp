#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/debug/FpsMeter.h"

namespace {

using game::debug::FpsMeter;

TEST(FpsMeterRate, FramesOverSecondsRoundedToNearestTiesToEven) {
  struct Case {
    long long frames;
    double seconds;
    int expected;
  };
  const Case cases[] = {
      {30, 0.5, 60},   {59, 1.0, 59},  {121, 2.0, 60},  // 60.5 goes down to the even 60
      {123, 2.0, 62},                                  // 61.5 goes up to the even 62
      {20, 0.3, 67},   {0, 0.5, 0},    {10, 0.0, 0},   {10, -1.0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FpsMeter::Rate(c.frames, c.seconds), c.expected) << c.frames << " frames in " << c.seconds << " s";
  }
  EXPECT_EQ(FpsMeter::Format(58), "FPS: 58");
}

// A world stepped by hand at a fixed real frame length, with the meter in a canvas.
struct MeterWorld {
  engine::World world;
  double clock = 0;
  engine::Node* canvas = nullptr;
  FpsMeter* meter = nullptr;

  MeterWorld() {
    canvas = world.CreateRoot("Canvas");
    canvas->SetSizeDelta({1080, 1920});
    world.StepFrame(clock);
    meter = FpsMeter::Create(canvas);
  }
  void Run(int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) {
      clock += frameSeconds;
      world.StepFrame(clock);
    }
  }
  std::string Label() const { return meter->label->text(); }
};

TEST(FpsMeter, ShowsTheRateTwiceASecondFromRealTime) {
  MeterWorld w;
  EXPECT_EQ(w.Label(), "FPS: 0");
  w.Run(29, 1.0 / 60);  // just short of half a second: nothing measured yet
  EXPECT_EQ(w.Label(), "FPS: 0");
  w.Run(1, 1.0 / 60);
  EXPECT_EQ(w.Label(), "FPS: 60");

  // The game slows to 20 frames a second; the next half second reports it.
  w.Run(10, 1.0 / 20);
  EXPECT_EQ(w.Label(), "FPS: 20");
  EXPECT_EQ(w.meter->Shown(), 20);
}

TEST(FpsMeter, IgnoresTheGameTimeScale) {
  MeterWorld w;
  w.world.time.timeScale = 0;  // a paused game still draws
  w.Run(15, 1.0 / 30);
  EXPECT_EQ(w.Label(), "FPS: 30");
}

TEST(FpsMeter, SitsInTheTopRightCornerAtTheMeterSize) {
  MeterWorld w;
  engine::Node& n = w.meter->node();
  EXPECT_EQ(n.parent(), w.canvas);
  EXPECT_FLOAT_EQ(n.sizeDelta().x, 150);
  EXPECT_FLOAT_EQ(n.sizeDelta().y, 50);
  EXPECT_FLOAT_EQ(n.anchoredPosition().x, -250);
  EXPECT_FLOAT_EQ(n.anchoredPosition().y, -10);
  EXPECT_FLOAT_EQ(w.meter->label->fontSize, 50);
}

}  // namespace

// The frame probe: one sample a frame with its parts, every frame drawn while it is set (a
// headless app otherwise skips drawing), the bare replay timed beside ours, summaries by label
// and the figures file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/App.h"
#include "engine/app/FrameProbe.h"
#include "engine/core/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Gives null when Init fails, so each caller asserts on the result before using it. The app is
// headless with neither realClock nor drawEveryFrame set, so the drawing seen in these tests comes
// from the probe.
std::unique_ptr<App> MakeApp() {
  AppConfig c;
  c.headless = true;
  c.width = 90;
  c.height = 160;
  c.seed = 1;
  auto app = std::make_unique<App>(c);
  if (!app->Init()) return nullptr;
  Node* canvas = app->CreateCanvas("Canvas", 0);
  Node* n = canvas->AddChild("box");
  n->SetSizeDelta({300, 300});
  n->AddComponent<Image>()->color = Color::FromBytes(200, 40, 90);
  return app;
}

TEST(FrameProbe, EveryFrameDrawsAndIsMeasuredUnderItsLabel) {
  auto app = MakeApp();
  ASSERT_NE(app, nullptr);
  FrameProbe probe;
  int frame = 0;
  // Holds `frame` by reference and reads the loop's current value, so frames 0 to 2 are labelled
  // "first" and 3 and 4 "second". That is why the counter is declared outside the loop.
  probe.labeler = [&frame] { return frame < 3 ? std::string("first") : std::string("second"); };
  app->SetProbe(&probe);
  for (; frame < 5; ++frame) app->RunFrame();
  // The probe is a local made after the app and so is destroyed before it; detaching it here
  // leaves the app no pointer to a dead object.
  app->SetProbe(nullptr);
  app->RunFrame();  // no longer measured

  ASSERT_EQ(probe.Samples().size(), 5u);
  for (const FrameSample& s : probe.Samples()) {
    EXPECT_TRUE(s.drew);
    EXPECT_GE(s.draws, 1);
    EXPECT_GT(s.replayMs, 0);  // the bare program draws the whole frame every time
    EXPECT_GE(s.rasterMs, 0);
  }
  // The still scene is drawn whole once; then nothing of it changes, so nothing is drawn again.
  EXPECT_GE(probe.Samples()[0].quads, 1);
  EXPECT_EQ(probe.Samples()[0].redrawnShare, 1.0);
  for (size_t i = 1; i < probe.Samples().size(); ++i) {
    EXPECT_EQ(probe.Samples()[i].quads, 0) << i;
    EXPECT_EQ(probe.Samples()[i].redrawnShare, 0.0) << i;
  }
  const auto sums = probe.Summaries();
  // One summary per label, in the order the labels came up, and then "all" over the whole run.
  ASSERT_EQ(sums.size(), 3u);
  EXPECT_EQ(sums[0].label, "first");
  EXPECT_EQ(sums[0].update.frames, 3u);
  EXPECT_EQ(sums[1].label, "second");
  EXPECT_EQ(sums[1].whole.drawn, 2u);
  EXPECT_EQ(sums[2].label, "all");
  EXPECT_GT(sums[2].rasterVsReplayP50, 0);
}

TEST(FrameProbe, WithoutReplayNoBareFigure) {
  auto app = MakeApp();
  ASSERT_NE(app, nullptr);
  FrameProbe probe;
  probe.replay = false;
  app->SetProbe(&probe);
  app->RunFrame();
  app->SetProbe(nullptr);
  ASSERT_EQ(probe.Samples().size(), 1u);
  // Zero stands for "not measured" here, and the ratio in the summary stays 0 as well instead of
  // dividing by it.
  EXPECT_EQ(probe.Samples()[0].replayMs, 0);
  EXPECT_EQ(probe.Summaries()[0].rasterVsReplayP50, 0);
}

TEST(FrameProbe, PercentilesPickTheRankedValue) {
  std::vector<double> v;
  // Filled from 100 down to 1, so a Percentile that did not order its input would give wrong
  // answers.
  for (int i = 100; i >= 1; --i) v.push_back(i);
  // The rank is a zero-based index into the sorted values: 0.5 of 100 is index 50, which holds 51,
  // and 0.99 is index 99, which holds 100.
  EXPECT_EQ(FrameProbe::Percentile(v, 0.5), 51);
  EXPECT_EQ(FrameProbe::Percentile(v, 0.99), 100);
  EXPECT_EQ(FrameProbe::Percentile({}, 0.5), 0);
}

TEST(FrameProbe, WritesOneLineAFrameThenTheSummaryAndTheAccount) {
  auto app = MakeApp();
  ASSERT_NE(app, nullptr);
  FrameProbe probe;
  app->SetProbe(&probe);
  for (int i = 0; i < 4; ++i) app->RunFrame();
  app->SetProbe(nullptr);
  const std::string path = (std::filesystem::temp_directory_path() / "pastelia-probe-test.tsv").string();
  ASSERT_TRUE(probe.Write(path, app->renderer()));
  std::ifstream in(path);
  int rows = 0;
  bool summary = false, account = false;
  for (std::string line; std::getline(in, line);) {
    // Summary and account lines start with "# "; any other line counts as a frame, so a column
    // heading without that prefix would make the count 5.
    if (line.rfind("# ", 0) != 0) ++rows;
    summary = summary || line.find("rasterise / bare-sdl") != std::string::npos;
    account = account || line.find("process: resident") != std::string::npos;
  }
  EXPECT_EQ(rows, 4);
  EXPECT_TRUE(summary);
  EXPECT_TRUE(account);
  std::filesystem::remove(path);
  // The folder does not exist, and Write has to report that by returning false.
  EXPECT_FALSE(probe.Write("/nonexistent-folder/x/figures.tsv", app->renderer()));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A window-like app on the real clock that draws every frame unless nothing changed; no
// sleeping between frames.
std::unique_ptr<App> RealClockApp() {
  AppConfig c;
  c.headless = true;
  c.realClock = true;
  c.drawEveryFrame = true;
  c.targetFrameRate = 0;
  c.width = 90;
  c.height = 160;
  auto app = std::make_unique<App>(c);
  if (!app->Init()) return nullptr;
  return app;
}

TEST(UnchangedFrames, AreNotDrawnAgainUntilSomethingChanges) {
  auto app = RealClockApp();
  ASSERT_NE(app, nullptr);
  Node* canvas = app->CreateCanvas("Canvas", 0);
  Node* n = canvas->AddChild("box");
  n->SetSizeDelta({300, 300});
  auto* img = n->AddComponent<Image>();
  img->color = Color::FromBytes(200, 40, 90);
  FrameProbe probe;
  app->SetProbe(&probe);
  for (int i = 0; i < 4; ++i) app->RunFrame();
  // The first frame is drawn and the other three find the scene as it was.
  EXPECT_EQ(app->SkippedFrames(), 3);
  img->color = Color::FromBytes(10, 200, 90);  // a change: drawn once more
  app->RunFrame();
  app->RunFrame();
  // The new colour costs one drawn frame; the second frame after it is skipped, taking the count
  // from 3 to 4.
  EXPECT_EQ(app->SkippedFrames(), 4);
  n->SetAnchoredPosition({5, 0});
  app->RunFrame();
  // Moving the box counts as a change too, so this frame is drawn and the count stays.
  EXPECT_EQ(app->SkippedFrames(), 4);
  app->SetProbe(nullptr);
  // Skipped frames leave a sample as well: 4 + 2 + 1 frames. Index 4 is the new colour and index 6
  // the move.
  ASSERT_EQ(probe.Samples().size(), 7u);
  EXPECT_TRUE(probe.Samples()[0].drew);
  EXPECT_FALSE(probe.Samples()[1].drew);
  EXPECT_TRUE(probe.Samples()[4].drew);
  EXPECT_TRUE(probe.Samples()[6].drew);
}

TEST(UnchangedFrames, ANewPictureOrOneFilledInLaterIsAChange) {
  auto app = RealClockApp();
  ASSERT_NE(app, nullptr);
  Node* canvas = app->CreateCanvas("Canvas", 0);
  Node* n = canvas->AddChild("pic");
  n->SetSizeDelta({300, 300});
  auto* img = n->AddComponent<Image>();
  Bitmap px;
  px.Resize(4, 4);
  img->sprite = Sprite::Whole(app->renderer()->CreateTexture(px, "a"));
  app->RunFrame();
  app->RunFrame();
  EXPECT_EQ(app->SkippedFrames(), 1);
  // Another picture of the same size in the same place.
  img->sprite = nullptr;
  // Both textures are made from the same px, so size, place and pixels all agree and only the
  // texture itself is new.
  img->sprite = Sprite::Whole(app->renderer()->CreateTexture(px, "b"));
  app->RunFrame();
  EXPECT_EQ(app->SkippedFrames(), 1);
  // A picture filled in later changes too.
  auto pending = app->renderer()->PendingTexture("later", 4, 4);
  img->sprite = Sprite::Whole(pending);
  app->RunFrame();
  app->RunFrame();
  // Two frames have let the pending picture settle, so with no further change the next one would
  // be skipped. Comparing with the count at this point keeps the check free of how many were
  // skipped on the way.
  const long long before = app->SkippedFrames();
  auto made = app->renderer()->CreateTexture(px, "made");
  // The image keeps its sprite and texture; only the pixels inside the texture change, and that
  // alone has to get the frame drawn.
  pending->TakePixelsFrom(*made);
  app->RunFrame();
  EXPECT_EQ(app->SkippedFrames(), before);
}

// The scene is as still as in the tests above, but realClock is left unset, so none of the three
// frames may be skipped.
TEST(UnchangedFrames, TheVirtualClockDrawsEveryFrame) {
  AppConfig c;
  c.headless = true;
  c.drawEveryFrame = true;
  c.width = 90;
  c.height = 160;
  App app(c);
  ASSERT_TRUE(app.Init());
  app.CreateCanvas("Canvas", 0)->AddChild("box")->AddComponent<Image>();
  for (int i = 0; i < 3; ++i) app.RunFrame();
  EXPECT_EQ(app.SkippedFrames(), 0);
}

}  // namespace
}  // namespace engine

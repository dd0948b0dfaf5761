// The doll's snapshots: picture sizes, what the cameras frame (the doll where it stands, the
// background around it), the end-of-frame timing, JPEG output, and that every failure reaches
// the failure callback and leaves the cameras and the background canvas as they were.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>

#include "DollFxFixture.h"
#include "engine/scene/Canvas.h"
#include "engine/storage/ImageCodec.h"
#include "engine/ui/Image.h"
#include "game/character/ScreenShoot.h"
#include "game/ui/manager/UIManager.h"

using namespace SimpleDoll;
using dollfx::Stage;

namespace {

using Rgb = std::array<int, 3>;
// kBody is the colour of the test doll's body box, kShotBg the avatar camera's own background and
// kGreen the current background that SetUp creates.
constexpr Rgb kBody{0x33, 0x66, 0xff}, kShotBg{0xff, 0xd6, 0xe0}, kGreen{0x20, 0xc0, 0x40};

// Does no range check; the point must lie inside the picture.
Rgb At(const engine::RgbBitmap& b, int x, int y) {
  const uint8_t* p = b.Pixel(x, y);
  return {p[0], p[1], p[2]};
}

// Each channel is compared on its own. With the default of 6, a red of 0x33 (51) matches 57 but
// not 58. The JPEG test passes 16 because that format loses some colour.
bool Near(Rgb a, Rgb b, int tol = 6) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tol) return false;
  return true;
}

std::string Show(Rgb c) { return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]); }

// Counts the calls instead of setting flags, so a callback that comes twice or on both paths is
// noticed. The callbacks point back to this object, so it must stay in place until the snapshot
// has settled.
struct Outcome {
  std::shared_ptr<ShotTexture> shot;
  int successes = 0, failures = 0;
  DollScreenShoot::Success Ok() {
    return [this](std::shared_ptr<ShotTexture> t) {
      ++successes;
      shot = std::move(t);
    };
  }
  DollScreenShoot::Failure Fail() {
    return [this] { ++failures; };
  }
};

// A headless (or dummy-window) renderer, the doll where the home screen puts it, the snapshot
// rig, and a coordinator with a solid green current background.
class SnapshotTest : public ::testing::TestWithParam<bool> {
 public:
  void SetUp() override {
    // The parameter is true for headless. SDL video is needed only for the windowed mode, and a
    // machine without a video driver skips that mode.
    if (!GetParam() && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver";
    renderer = dollfx::MakeRenderer(GetParam());
    if (!renderer) GTEST_SKIP() << "no renderer";
    // Held by pointer and not as a plain member, so that TearDown can drop the world before the
    // renderer and the failure test can build a fresh one for each case.
    stage = std::make_unique<Stage>();
    stage->world.Provide<engine::Renderer>(renderer.get());
    doll = stage->AddDoll();
    shoot = BuildSnapshotRig(doll, stage->worldRoot);

    engine::Node* main = stage->world.CreateRoot("Main");
    main->SetActive(false);  // the coordinator only holds values here
    // Added after the rig was built. Tests change its size and background between snapshots, and
    // the next picture has to follow them.
    ui = main->AddComponent<CoreUI::UIManager>();
    engine::Node* bgNode = main->AddChild("gameBG");
    auto* bgImage = bgNode->AddComponent<engine::Image>();
    engine::Bitmap green;
    green.Resize(4, 4);
    // 16 opaque pixels of 4 bytes each, one flat colour, so scaling the sprite to any size still
    // gives kGreen.
    for (int i = 0; i < 16; ++i) {
      uint8_t* p = green.rgba.data() + i * 4;
      p[0] = uint8_t(kGreen[0]), p[1] = uint8_t(kGreen[1]), p[2] = uint8_t(kGreen[2]), p[3] = 255;
    }
    bgImage->sprite = engine::Sprite::Whole(renderer->CreateTexture(green, "green"), "green");
    ui->gameBG = bgImage;
    stage->Step();
  }
  // The order matters: the world holds a texture made by the renderer, so it goes first, and SDL
  // video is closed last. The failure test also calls this in the middle of a test.
  void TearDown() override {
    stage.reset();
    renderer.reset();
    if (!GetParam()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Runs frames until a callback came (at most a few).
  void Settle(const Outcome& o) {
    // Gives up after 5 frames; the counts then stay at zero and the test's own assertions fail.
    for (int i = 0; i < 5 && o.successes + o.failures == 0; ++i) stage->Step();
  }
  // The state the rig must return to after any snapshot, good or failed: its cameras off and
  // without a target, and the background canvas off and back on the full camera. The clone does
  // not exist until the first full-body picture, so a missing camera is skipped.
  void ExpectCleanRig() {
    for (ShootCamera* c : {shoot->cameraScreenShootAva.Get(), shoot->cameraScreenShootFull.Get(), shoot->cameraClone.Get()}) {
      if (!c) continue;
      EXPECT_FALSE(c->node().activeSelf()) << c->node().name();
      EXPECT_EQ(c->targetTexture, nullptr) << c->node().name();
    }
    ASSERT_TRUE(shoot->bgCanvas);
    EXPECT_EQ(shoot->bgCanvas->worldCamera.Get(), shoot->cameraScreenShootFull.Get());
    EXPECT_FALSE(shoot->bgCanvas->node().activeSelf()) << "the snapshot background must stay off screen";
  }

  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<Stage> stage;
  engine::Node* doll = nullptr;
  DollScreenShoot* shoot = nullptr;
  CoreUI::UIManager* ui = nullptr;
};

TEST_P(SnapshotTest, AvatarIsASquareOfTheWholeDollOnTheCameraBackground) {
  Outcome o;
  shoot->ScreenShoot(o.Ok(), o.Fail());
  Settle(o);
  ASSERT_EQ(o.successes, 1);
  EXPECT_EQ(o.failures, 0);
  const engine::RgbBitmap& px = o.shot->pixels;
  ASSERT_EQ(px.width, 512);
  ASSERT_EQ(px.height, 512);
  EXPECT_TRUE(o.shot->texture) << "the picture is also a texture to show";
  // The square frames 12.4 doll units around the middle of the doll (5.9 up from its feet).
  const float perUnit = 512 / 12.4f;
  // Doll units to pixels, with y turned over because rows count downwards. For example (0, 2) lies
  // 3.9 units under the middle, which is 161 pixels, so it lands on row 417.
  auto toPx = [&](float ux, float uy) { return std::pair{int(256 + ux * perUnit), int(256 - (uy - 5.9f) * perUnit)}; };
  // The body box is 3 units wide and 11.5 tall. The white head box covers only 1 unit to each side
  // between 9 and 11, so the point at -1.2, 10 still hits the blue beside it.
  for (auto [ux, uy] : {std::pair{0.f, 2.f}, {0.f, 6.f}, {1.2f, 0.5f}, {-1.2f, 10.f}}) {
    auto [x, y] = toPx(ux, uy);
    EXPECT_TRUE(Near(At(px, x, y), kBody)) << "doll unit (" << ux << "," << uy << ") px " << x << "," << y << " "
                                           << Show(At(px, x, y));
  }
  // Points just outside the figure but inside the square, which reaches 6.2 units from its middle;
  // 11.8 lies a little above the body's top at 11.5.
  for (auto [ux, uy] : {std::pair{-5.f, 1.f}, {5.f, 1.f}, {-5.f, 11.f}, {2.f, 11.8f}}) {
    auto [x, y] = toPx(ux, uy);
    EXPECT_TRUE(Near(At(px, x, y), kShotBg)) << "doll unit (" << ux << "," << uy << ") " << Show(At(px, x, y));
  }
  ExpectCleanRig();
}

TEST_P(SnapshotTest, AvatarFollowsTheDollsPlaceAndSize) {
  // Another screen's placement: the same framing relative to the doll.
  doll->SetLocalPosition({1.5f, -1.5f, 0});
  doll->SetLocalScale(0.4f);
  Outcome o;
  shoot->ScreenShoot(o.Ok(), o.Fail());
  Settle(o);
  ASSERT_EQ(o.successes, 1);
  const engine::RgbBitmap& px = o.shot->pixels;
  // The middle of the square is 5.9 units up the doll, wherever the doll stands. Column 40 is 216
  // pixels to the left, about 5.2 units, and so clear of the body.
  EXPECT_TRUE(Near(At(px, 256, 256), kBody)) << Show(At(px, 256, 256));
  EXPECT_TRUE(Near(At(px, 40, 256), kShotBg)) << Show(At(px, 40, 256));
}

TEST_P(SnapshotTest, CallbacksComeAtTheEndOfTheFrameOfTheCall) {
  Outcome o;
  // Looks at the rig between the call and the end of the frame, when the camera is on but no
  // callback has come.
  stage->StepWith([&] {
    shoot->ScreenShoot(o.Ok(), o.Fail());
    EXPECT_EQ(o.successes + o.failures, 0) << "nothing is read before the frame has been drawn";
    EXPECT_TRUE(shoot->cameraScreenShootAva->node().activeSelf()) << "the camera is on until the frame ends";
  });
  EXPECT_EQ(o.successes, 1);
  ExpectCleanRig();
}

TEST_P(SnapshotTest, TwoSnapshotsInOneFrameEachGetTheirPicture) {
  ui->UI_Width = 270;
  ui->UI_Height = 480;
  Outcome a, b, c;
  // The first and third request use the same avatar camera with a full-body one between them, so
  // each must end up with a target and a picture of its own.
  stage->StepWith([&] {
    shoot->ScreenShoot(a.Ok(), a.Fail());
    shoot->ScreenShootFullBody(b.Ok(), b.Fail());
    shoot->ScreenShoot(c.Ok(), c.Fail());
  });
  ASSERT_EQ(a.successes + b.successes + c.successes, 3);
  EXPECT_EQ(a.shot->width(), 512);
  EXPECT_EQ(b.shot->width(), 270);
  EXPECT_EQ(c.shot->width(), 512);
  // Same size and same content, yet two textures: a later snapshot must not write over an earlier
  // one.
  EXPECT_NE(a.shot->texture, c.shot->texture);
  ExpectCleanRig();
}

TEST_P(SnapshotTest, FullBodyShowsTheCurrentBackgroundAroundTheDoll) {
  // Makes one layout unit one picture pixel, so the points below can be given in layout units.
  ui->UI_Width = 1080;
  ui->UI_Height = 1920;
  Outcome o;
  shoot->ScreenShootFullBody(o.Ok(), o.Fail());
  Settle(o);
  ASSERT_EQ(o.successes, 1);
  const engine::RgbBitmap& px = o.shot->pixels;
  ASSERT_EQ(px.width, 1080);
  ASSERT_EQ(px.height, 1920);
  // Layout point -> picture pixel: the view is the screen's, centred on the origin.
  auto at = [&](float lx, float ly) { return At(px, int(540 + lx), int(960 - ly)); };
  // The doll stands at y -400 (layout) and is 0.47 * 1150 units tall, 0.47 * 300 wide.
  for (auto [lx, ly] : {std::pair{0.f, -350.f}, {0.f, -130.f}, {50.f, 100.f}})
    EXPECT_TRUE(Near(at(lx, ly), kBody)) << lx << "," << ly << " " << Show(at(lx, ly));
  // The body reaches from y -400 to 140.5 and 70.5 to each side, so these points lie beside, above
  // or below it.
  for (auto [lx, ly] : {std::pair{-500.f, 900.f}, {500.f, -900.f}, {-200.f, -130.f}, {0.f, 400.f}})
    EXPECT_TRUE(Near(at(lx, ly), kGreen)) << lx << "," << ly << " " << Show(at(lx, ly));
  EXPECT_EQ(shoot->bgImg->sprite, ui->GetBG()) << "the snapshot background shows the current background";
  ExpectCleanRig();
}

TEST_P(SnapshotTest, PictureSizesFollowTheCanvasNotTheWindow) {
  struct Case {
    float w, h;
    int fullW, fullH;
  };
  // Fractions are cut off, not rounded: 1215.9 gives 1215 and 900.5 gives 900. The renderer itself
  // stays at 270 x 480 throughout.
  for (const Case c : {Case{1080, 1920, 1080, 1920}, Case{1215.9f, 2160.4f, 1215, 2160}, Case{900.5f, 1920, 900, 1920}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ui->UI_Width = c.w;
    ui->UI_Height = c.h;
    Outcome full, ava;
    shoot->ScreenShootFullBody(full.Ok(), full.Fail());
    Settle(full);
    // Asked for only after the full picture has settled; the avatar stays 512 square whatever the
    // canvas size is.
    shoot->ScreenShoot(ava.Ok(), ava.Fail());
    Settle(ava);
    ASSERT_EQ(full.successes, 1);
    ASSERT_EQ(ava.successes, 1);
    EXPECT_EQ(full.shot->width(), c.fullW);
    EXPECT_EQ(full.shot->height(), c.fullH);
    EXPECT_EQ(ava.shot->width(), 512);
    EXPECT_EQ(ava.shot->height(), 512);
  }
}

TEST_P(SnapshotTest, TheCloneIsMadeOnceAndTheBackgroundCanvasReturnsToTheFullCamera) {
  ui->UI_Width = 270;
  ui->UI_Height = 480;
  // The clone is made on demand, so a freshly built rig has none.
  EXPECT_FALSE(shoot->cameraClone);
  ShootCamera* first = nullptr;
  for (int i = 0; i < 2; ++i) {
    Outcome o;
    bool canvasOnClone = false;
    stage->StepWith([&] {
      shoot->ScreenShootFullBody(o.Ok(), o.Fail());
      // Noted during the frame, because the canvas goes back to the full camera at the frame's
      // end.
      canvasOnClone = shoot->cameraClone && shoot->bgCanvas->worldCamera.Get() == shoot->cameraClone.Get();
    });
    EXPECT_TRUE(canvasOnClone) << "the clone draws the background during the snapshot";
    ASSERT_EQ(o.successes, 1);
    if (i == 0) first = shoot->cameraClone.Get();
    EXPECT_EQ(shoot->cameraClone.Get(), first) << "the clone is kept";
    ExpectCleanRig();
  }
  // The clone must draw the same layers as the camera it was copied from, or the picture would
  // miss parts.
  EXPECT_EQ(first->layers, shoot->cameraScreenShootFull->layers);
}

TEST_P(SnapshotTest, WithoutTheBackgroundPictureTheBackgroundCanvasShows) {
  ui->UI_Width = 270;
  ui->UI_Height = 480;
  // The screen's own background canvas (a solid colour here) under the snapshot background.
  engine::Node* screenBg = stage->world.CreateRoot("BackgroundCanvas");
  screenBg->SetLayer(stage->world.Layer("Background"));
  // A low order puts this canvas beneath the others, so it shows only where the snapshot
  // background draws nothing.
  screenBg->AddComponent<engine::Canvas>()->sortingOrder = -10;
  screenBg->SetSizeDelta({1080, 1920});
  screenBg->AddComponent<engine::Image>()->color = engine::Color::FromBytes(200, 100, 20);
  // No current background, then no picture in the snapshot background at all.
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step == 0 ? "no current background" : "no bgImg");
    // The second round keeps the missing sprite of the first and also removes the image node, so
    // bgImg itself is gone.
    if (step == 0) ui->gameBG->sprite = nullptr;
    else stage->world.DestroyImmediate(&shoot->bgImg->node());
    Outcome o;
    shoot->ScreenShootFullBody(o.Ok(), o.Fail());
    Settle(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_TRUE(Near(At(o.shot->pixels, 5, 5), Rgb{200, 100, 20})) << Show(At(o.shot->pixels, 5, 5));
    // The picture is 270 x 480, so this is 30 pixels below its middle, which lies on the body.
    EXPECT_TRUE(Near(At(o.shot->pixels, 135, 240 + 30), kBody)) << "the doll still shows";
    ExpectCleanRig();
  }
}

// Looks saved in a row over the same screen background: the second copies the background kept
// by the first instead of scaling the picture again, and gets the same picture.
TEST_P(SnapshotTest, AvatarsInARowKeepTheScreenBackgroundAndMatch) {
  engine::Node* screenBg = stage->world.CreateRoot("ScreenBG");
  screenBg->SetLayer(stage->world.Layer("Background"));
  screenBg->SetSizeDelta({1080, 1920});
  screenBg->AddComponent<engine::Image>()->sprite = ui->gameBG->sprite;
  // A frame before the first snapshot, so the new screen background is part of the world as it is
  // drawn.
  stage->Step();
  Outcome a, b;
  shoot->ScreenShoot(a.Ok(), a.Fail());
  Settle(a);
  shoot->ScreenShoot(b.Ok(), b.Fail());
  Settle(b);
  ASSERT_EQ(a.successes + b.successes, 2);
  ASSERT_TRUE(shoot->AvatarBackdrop());
  // One real rendering for the first avatar and one copy for the second. Two renderings would give
  // the same picture but lose the saving.
  EXPECT_EQ(shoot->AvatarBackdrop()->Renders(), 1u);
  EXPECT_EQ(shoot->AvatarBackdrop()->Reuses(), 1u);
  // Compared byte for byte, without tolerance: a copy has no reason to differ.
  EXPECT_TRUE(a.shot->pixels.rgb == b.shot->pixels.rgb) << "the kept background changed the picture";
  // Green and not the camera colour, because here a screen background exists and is drawn behind
  // the doll.
  EXPECT_TRUE(Near(At(b.shot->pixels, 10, 10), kGreen)) << Show(At(b.shot->pixels, 10, 10));
  EXPECT_TRUE(Near(At(b.shot->pixels, 256, 300), kBody)) << Show(At(b.shot->pixels, 256, 300));
  // The texture is the snapshot's own picture, one per shot.
  ASSERT_TRUE(a.shot->texture && b.shot->texture);
  EXPECT_EQ(b.shot->texture->Width(), 512);
  EXPECT_EQ(b.shot->texture->Height(), 512);
  EXPECT_NE(a.shot->texture, b.shot->texture);
  ExpectCleanRig();
}

TEST_P(SnapshotTest, AvatarJpegDecodesToThePicture) {
  Outcome o;
  shoot->ScreenShoot(o.Ok(), o.Fail());
  Settle(o);
  ASSERT_EQ(o.successes, 1);
  auto jpeg = o.shot->EncodeJpeg();
  ASSERT_TRUE(jpeg);
  ASSERT_GE(jpeg->size(), 4u);
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_EQ(uint8_t((*jpeg)[0]), 0xFF);
  EXPECT_EQ(uint8_t((*jpeg)[1]), 0xD8);
  auto back = engine::codec::Decode(*jpeg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 512);
  EXPECT_EQ(back->height, 512);
  // 44 pixels under the middle, about 1.1 doll units, so well inside the body; the second point is
  // in the empty corner.
  const uint8_t* c = back->Pixel(256, 300);
  EXPECT_TRUE(Near(Rgb{c[0], c[1], c[2]}, kBody, 16));
  const uint8_t* e = back->Pixel(10, 10);
  EXPECT_TRUE(Near(Rgb{e[0], e[1], e[2]}, kShotBg, 16));
  EXPECT_FALSE(ShotTexture{}.EncodeJpeg()) << "an empty picture has no JPEG";
}

// Each way a snapshot can fail: once the failure callback, never the success one, and a rig
// left clean (the background canvas back on the full camera even for a full-body snapshot).
TEST_P(SnapshotTest, FailuresReachTheFailureCallbackAndLeaveTheRigClean) {
  struct Case {
    const char* name;
    bool fullBody;
    // Breaks the fixture before the snapshot is asked for.
    std::function<void(SnapshotTest&)> breakIt;
    // Set for the case that has to fail later: the call succeeds in starting, and the camera is
    // destroyed before the picture is read.
    bool destroyCameraBeforeFrameEnd = false;
  };
  const Case cases[] = {
      {"no avatar camera", false, [](SnapshotTest& t) { t.shoot->cameraScreenShootAva.Reset(); }},
      {"no full camera to copy", true, [](SnapshotTest& t) { t.shoot->cameraScreenShootFull.Reset(); }},
      {"no renderer (avatar)", false, [](SnapshotTest& t) { t.stage->world.Provide<engine::Renderer>(nullptr); }},
      {"no renderer (full)", true, [](SnapshotTest& t) { t.stage->world.Provide<engine::Renderer>(nullptr); }},
      {"empty canvas size", true, [](SnapshotTest& t) { t.ui->UI_Width = 0; }},
      {"doll inactive (avatar)", false, [](SnapshotTest& t) { t.doll->SetActive(false); }},
      {"doll inactive (full)", true, [](SnapshotTest& t) { t.doll->SetActive(false); }},
      {"camera gone before the frame end", false, [](SnapshotTest&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so one broken part does not carry over into the next. Calling
    // the pair in this order keeps SDL's start and stop balanced with the calls the test framework
    // makes around the test.
    TearDown();
    SetUp();
    ui->UI_Width = 270;
    ui->UI_Height = 480;
    // Comes after the sizes are set, since one case works by setting the width to 0.
    c.breakIt(*this);
    Outcome o;
    stage->StepWith([&] {
      if (c.fullBody) shoot->ScreenShootFullBody(o.Ok(), o.Fail());
      else shoot->ScreenShoot(o.Ok(), o.Fail());
      if (c.destroyCameraBeforeFrameEnd) stage->world.DestroyImmediate(&shoot->cameraScreenShootAva->node());
    });
    Settle(o);
    // Exactly one: a failure found at the call must not be reported again at the frame's end.
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.successes, 0);
    // Puts back the renderer that two of the cases removed; for the others it changes nothing.
    stage->world.Provide<engine::Renderer>(renderer.get());
    // The full check compares the canvas with the full camera, so when that camera was the part
    // removed, only the canvas being off is checked.
    if (shoot->cameraScreenShootFull) ExpectCleanRig();
    else EXPECT_FALSE(shoot->bgCanvas->node().activeSelf());
    // The next snapshot starts clean and works.
    doll->SetActive(true);
    ui->UI_Width = 270;
    // The two cases that lost the avatar camera cannot take another avatar, so they stop here.
    if (shoot->cameraScreenShootAva) {
      Outcome again;
      shoot->ScreenShoot(again.Ok(), again.Fail());
      Settle(again);
      EXPECT_EQ(again.successes, 1);
    }
  }
}

TEST_P(SnapshotTest, TheRigIsNeverDrawnOnScreen) {
  // Collects the draw commands for the screen without drawing them and counts them.
  auto draws = [&] {
    engine::DrawList list;
    stage->world.CollectDraw(list);
    return list.commands.size();
  };
  const size_t before = draws();
  // With nothing drawn to begin with, the equal counts below would prove nothing.
  ASSERT_GT(before, 0u);
  for (int i = 0; i < 2; ++i) {
    Outcome o;
    if (i == 0) shoot->ScreenShoot(o.Ok(), o.Fail());
    else shoot->ScreenShootFullBody(o.Ok(), o.Fail());
    Settle(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(draws(), before) << "the snapshot background and cameras stay off the screen";
  }
}

// Runs each test twice, without a window and with one; the second form is skipped where no video
// driver is found.
INSTANTIATE_TEST_SUITE_P(Modes, SnapshotTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Headless" : "Window"; });

}  // namespace

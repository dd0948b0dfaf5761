// Snapshot camera: chosen layers of a scene into a picture of its own size, read back as RGB,
// without disturbing the frame on screen; headless and in a (dummy-driver) window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>

#include "engine/camera/SnapshotCamera.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

using Rgb = std::array<int, 3>;
const Color kRed = Color::FromBytes(255, 0, 0), kGreen = Color::FromBytes(0, 255, 0),
            kBlue = Color::FromBytes(0, 0, 255);
constexpr Rgb kWhiteRgb{255, 255, 255}, kRedRgb{255, 0, 0}, kGreenRgb{0, 255, 0}, kBlueRgb{0, 0, 255};

// A solid rectangle in the node's own units.
struct Box : Component {
  Rect rect;
  Color color;
  Box(Rect r, Color c) : rect(r), color(c) {}
  void OnDraw(DrawContext& ctx) override {
    DrawCommand cmd;
    cmd.sortKey = ctx.SortKey();
    cmd.clip = ctx.clip;
    cmd.color = color;
    cmd.transform = Affine2D::From(ctx.world);
    cmd.local = rect;
    ctx.list->AddQuad(cmd);
  }
};

Rgb At(const RgbBitmap& b, int x, int y) {
  const uint8_t* p = b.Pixel(x, y);
  return {p[0], p[1], p[2]};
}

std::unique_ptr<Renderer> MakeRenderer(bool headless) {
  RendererSettings s;
  s.headless = headless;
  s.width = 60;
  s.height = 120;
  auto r = Renderer::Create(s);
  if (r) r->SetView({60, 120});
  return r;
}

// Layers registered in drawing order: a green backdrop, a red figure in the middle, a blue
// badge at the top-left.
struct Scene {
  World world;
  Scene() {
    world.Layer("Background");
    world.Layer("Character");
    world.Layer("UI");
    Add("Backdrop", "Background", {-30, -60, 60, 120}, kGreen, {0, 0});
    Add("Figure", "Character", {-5, -10, 10, 20}, kRed, {0, 0});
    Add("Badge", "UI", {-5, -5, 10, 10}, kBlue, {-20, 50});
  }
  Node* Add(const char* name, const char* layer, Rect r, Color c, Vec2 at) {
    Node* n = world.CreateRoot(name);
    n->SetLayer(world.Layer(layer));
    n->SetLocalPosition({at.x, at.y, 0});
    n->AddComponent<Box>(r, c);
    return n;
  }
};

class SnapshotCameraTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!GetParam() && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver";
    r = MakeRenderer(GetParam());
    if (!r) GTEST_SKIP() << "no renderer in this mode";
  }
  void TearDown() override {
    r.reset();
    if (!GetParam()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::unique_ptr<Renderer> r;
  Scene scene;
};

TEST_P(SnapshotCameraTest, DrawsOnlyTheChosenLayers) {
  SnapshotCamera cam(*r, 60, 120);
  ASSERT_TRUE(cam.Valid());
  cam.SetView({60, 120});
  struct Case {
    std::vector<std::string> layers;
    Rgb corner, middle, badge;
    size_t draws;
  };
  const Case cases[] = {
      {{}, kGreenRgb, kRedRgb, kBlueRgb, 3},
      {{"Character"}, kWhiteRgb, kRedRgb, kWhiteRgb, 1},
      {{"Background", "UI"}, kGreenRgb, kGreenRgb, kBlueRgb, 2},
      {{"Nothing here"}, kWhiteRgb, kWhiteRgb, kWhiteRgb, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layers.empty() ? "all" : c.layers[0]);
    cam.SetLayers(c.layers);
    RgbBitmap img;
    ASSERT_TRUE(cam.Capture(scene.world, img));
    ASSERT_EQ(img.width, 60);
    ASSERT_EQ(img.height, 120);
    ASSERT_EQ(img.rgb.size(), 60u * 120u * 3u);
    EXPECT_EQ(At(img, 58, 118), c.corner);
    EXPECT_EQ(At(img, 30, 60), c.middle);
    EXPECT_EQ(At(img, 10, 10), c.badge);
    EXPECT_EQ(cam.LastDrawCount(), c.draws);
  }
}

TEST_P(SnapshotCameraTest, ViewChoosesWhatIsPhotographedAndFitsIt) {
  // A 20x20 picture of the 10x20 figure: the view is fitted whole, so it spans 10 pixels wide.
  SnapshotCamera cam(*r, 20, 20);
  cam.SetLayers({"Character"});
  cam.background = Color::Black();
  cam.SetView({10, 20}, {0, 0});
  RgbBitmap img;
  ASSERT_TRUE(cam.Capture(scene.world, img));
  EXPECT_EQ(At(img, 10, 10), kRedRgb);
  EXPECT_EQ(At(img, 5, 10), kRedRgb);
  EXPECT_EQ(At(img, 4, 10), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(img, 15, 10), (Rgb{0, 0, 0}));
  // Off-centre: looking at the badge.
  cam.SetLayers({});
  cam.SetView({10, 10}, {-20, 50});
  ASSERT_TRUE(cam.Capture(scene.world, img));
  EXPECT_EQ(At(img, 10, 10), kBlueRgb);
  EXPECT_EQ(At(img, 1, 10), kBlueRgb);
  // Without a view of its own it shows what the screen shows.
  cam.ResetView();
  ASSERT_TRUE(cam.Capture(scene.world, img));
  EXPECT_EQ(At(img, 10, 10), kRedRgb);    // the middle of the screen
  EXPECT_EQ(At(img, 10, 1), kGreenRgb);   // bars: the tall view fitted in a square
}

TEST_P(SnapshotCameraTest, LeavesTheFrameOnScreenAlone) {
  SnapshotCamera cam(*r, 16, 16);
  const float ppu = r->PixelsPerUnit();
  r->BeginFrame(kBlue);
  DrawList list;
  DrawCommand half;
  half.color = kRed;
  half.local = {-30, 0, 60, 60};  // the top half of the screen
  list.AddQuad(half);
  r->Submit(list);
  RgbBitmap shot;
  ASSERT_TRUE(cam.Capture(scene.world, shot));
  EXPECT_EQ(r->PixelsPerUnit(), ppu);
  r->Submit(list);  // still drawing into the frame, with its view
  r->EndFrame();
  Bitmap frame;
  ASSERT_TRUE(r->ReadPixels(frame));
  ASSERT_EQ(frame.width, 60);
  const uint8_t* top = frame.Pixel(30, 10);
  const uint8_t* bottom = frame.Pixel(30, 100);
  EXPECT_EQ((Rgb{top[0], top[1], top[2]}), kRedRgb);
  EXPECT_EQ((Rgb{bottom[0], bottom[1], bottom[2]}), kBlueRgb);
}

TEST_P(SnapshotCameraTest, RgbaCaptureKeepsATransparentBackground) {
  SnapshotCamera cam(*r, 60, 120);
  cam.SetView({60, 120});
  cam.SetLayers({"Character"});
  cam.background = Color::Clear();
  Bitmap img;
  ASSERT_TRUE(cam.CaptureRgba(scene.world, img));
  EXPECT_EQ(img.Pixel(1, 1)[3], 0);
  const uint8_t* mid = img.Pixel(30, 60);
  EXPECT_EQ((std::array<int, 4>{mid[0], mid[1], mid[2], mid[3]}), (std::array<int, 4>{255, 0, 0, 255}));
  ASSERT_NE(cam.Texture(), nullptr);
  EXPECT_EQ(cam.Texture()->Width(), 60);
}

TEST_P(SnapshotCameraTest, AnInvalidSizeFailsCleanly) {
  SnapshotCamera cam(*r, 0, 0);
  EXPECT_FALSE(cam.Valid());
  RgbBitmap img;
  img.width = 3;
  EXPECT_FALSE(cam.Capture(scene.world, img));
  EXPECT_TRUE(img.Empty());
  Bitmap rgba;
  EXPECT_FALSE(cam.CaptureRgba(scene.world, rgba));
  EXPECT_TRUE(rgba.Empty());
  cam.Resize(8, 8);
  ASSERT_TRUE(cam.Valid());
  EXPECT_TRUE(cam.Capture(scene.world, img));
  EXPECT_EQ(img.width, 8);
}

INSTANTIATE_TEST_SUITE_P(Modes, SnapshotCameraTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Headless" : "Window"; });

}  // namespace

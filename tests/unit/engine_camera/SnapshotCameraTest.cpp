// Snapshot camera: chosen layers of a scene into a picture of its own size, read back as RGB,
// without disturbing the frame on screen; headless and in a (dummy-driver) window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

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

// A picture stretched over a rectangle in the node's own units.
struct Picture : Component {
  TexturePtr texture;
  Rect rect;
  Picture(TexturePtr t, Rect r) : texture(std::move(t)), rect(r) {}
  void OnDraw(DrawContext& ctx) override {
    DrawCommand cmd;
    cmd.sortKey = ctx.SortKey();
    cmd.clip = ctx.clip;
    cmd.texture = texture;
    cmd.color = Color::White();
    cmd.transform = Affine2D::From(ctx.world);
    cmd.local = rect;
    ctx.list->AddQuad(cmd);
  }
};

// An opaque picture whose every pixel differs, so a scaling off by a pixel shows.
TexturePtr Pattern(Renderer& r, int w, int h, int seed) {
  Bitmap b;
  b.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.rgba.data() + (size_t(y) * w + x) * 4;
      p[0] = uint8_t(x * 13 + seed), p[1] = uint8_t(y * 7), p[2] = uint8_t((x ^ y) * 29 + seed), p[3] = 255;
    }
  return r.CreateTexture(b, "pattern" + std::to_string(seed));
}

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

// Snapshots sharing a backdrop copy its kept picture while the pictures under them stay as
// they were, and draw it again on any change; the pixels always match a capture without one.
TEST_P(SnapshotCameraTest, ASharedBackdropGivesTheSamePixelsAndFollowsChanges) {
  World world;
  world.Layer("Background");
  world.Layer("Character");
  Node* back = world.CreateRoot("Back");
  back->SetLayer(world.Layer("Background"));
  auto* pic = back->AddComponent<Picture>(Pattern(*r, 17, 29, 0), Rect{-30, -60, 60, 120});
  Node* figure = world.CreateRoot("Figure");
  figure->SetLayer(world.Layer("Character"));
  figure->AddComponent<Box>(Rect{-5, -10, 10, 20}, Color(1, 0, 0, 0.5f));

  auto backdrop = std::make_shared<SnapshotBackdrop>();
  auto capture = [&](bool shared, Color fill = Color::White()) {
    SnapshotCamera cam(*r, 48, 48);
    cam.SetView({37, 41}, {3, -7});
    cam.background = fill;
    if (shared) cam.ShareBackdrop(backdrop);
    RgbBitmap img;
    EXPECT_TRUE(cam.Capture(world, img));
    return img.rgb;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    size_t renders, reuses;
  };
  const Step steps[] = {
      {"first", [] {}, 1, 0},
      {"unchanged", [] {}, 1, 1},
      {"the figure moves: not the backdrop", [&] { figure->SetLocalPosition({4, 2, 0}); }, 1, 2},
      {"the picture moves", [&] { back->SetLocalPosition({2, -3, 0}); }, 2, 2},
      {"another picture", [&] { pic->texture = Pattern(*r, 17, 29, 90); }, 3, 2},
      {"unchanged again", [] {}, 3, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    const auto direct = capture(false);
    EXPECT_TRUE(capture(true) == direct) << "the pixels differ from a capture without a backdrop";
    EXPECT_EQ(backdrop->Renders(), s.renders);
    EXPECT_EQ(backdrop->Reuses(), s.reuses);
  }
  // A see-through fill never keeps a backdrop (a plain copy of it would not blend).
  const auto direct = capture(false, Color::Clear());
  EXPECT_TRUE(capture(true, Color::Clear()) == direct) << "the pixels differ from a capture without a backdrop";
  EXPECT_EQ(backdrop->Renders() + backdrop->Reuses(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Modes, SnapshotCameraTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Headless" : "Window"; });

}  // namespace

// Headless drawing read back pixel by pixel: quads, order, clips, transforms, meshes,
// screenshots, render targets and the view mapping.
#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "RenderTestUtil.h"
#include "engine/render/RenderTarget.h"

using namespace engine;
using rt::At;
using rt::Bytes;
using rt::Px;
using rt::Quad;

namespace {

// Draws small scenes through the renderer, reads the output back and compares pixels with colours
// worked out by hand. The fixture's renderer has a view as large as its output, so one layout unit
// is one pixel; layout y runs up from the centre while pixel y runs down from the top-left corner,
// and Px converts between them. A test fills a DrawList, submits it between BeginFrame and
// EndFrame, then calls ReadPixels, which reads the target that is current at that moment. The
// later tests replace the view, open a window or push render targets to check that mapping and
// that state.
const Color kBlue = Color::FromBytes(0, 0, 255);
const Color kRed = Color::FromBytes(255, 0, 0);
const Color kGreen = Color::FromBytes(0, 255, 0);
const Color kYellow = Color::FromBytes(255, 255, 0);

// Gives each test a fresh 64 x 48 renderer, so counters, textures and pushed targets cannot carry
// over from one test to the next.
class HeadlessRender : public ::testing::Test {
 protected:
  static constexpr int W = 64, H = 48;
  void SetUp() override {
    r = rt::Headless(W, H);
    // A fatal failure here makes the framework skip the test body, so the tests can use `r`
    // without checking it.
    ASSERT_NE(r, nullptr);
  }
  // Draws one complete frame and returns its pixels. The read is checked with EXPECT because
  // ASSERT needs a function that returns void.
  Bitmap Frame(DrawList& list, Color clear = kBlue) {
    r->BeginFrame(clear);
    r->Submit(list);
    r->EndFrame();
    Bitmap img;
    EXPECT_TRUE(r->ReadPixels(img));
    return img;
  }
  // Every pixel inside [x0,x1)x[y0,y1) has `in`, every other one `out`.
  static void ExpectBox(const Bitmap& img, int x0, int y0, int x1, int y1, Color in, Color out) {
    int bad = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
        // The count goes up on each mismatch, but the report stops after three pixels so that a
        // wholly wrong frame does not flood the log.
        if (At(img, x, y) != Bytes(inside ? in : out) && ++bad <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " inside" : " outside");
      }
    EXPECT_EQ(bad, 0);
  }
  std::unique_ptr<Renderer> r;
};

TEST_F(HeadlessRender, StartsWithoutAVideoDriverAsSoftware) {
  EXPECT_TRUE(r->Headless());
  EXPECT_TRUE(r->Software());
  EXPECT_EQ(r->Window(), nullptr);
  EXPECT_EQ(r->PixelWidth(), W);
  EXPECT_EQ(r->PixelHeight(), H);
  EXPECT_TRUE(r->TintCacheEnabled());  // on by default for software
}

TEST_F(HeadlessRender, SolidAndTexturedQuadsLandOnExactPixels) {
  DrawList list;
  // Px gives {4 - 32, 24 - (6 + 8), 10, 8} = {-28, 10, 10, 8}: the rectangle's y is its bottom
  // edge, and it covers pixel rows 6 to 13.
  list.AddQuad(Quad(Px(W, H, 4, 6, 10, 8), nullptr, kRed));
  auto green = rt::Solid(*r, 4, 4, kGreen);
  list.AddQuad(Quad(Px(W, H, 30, 20, 12, 5), green));  // stretched from 4x4
  Bitmap img = Frame(list);
  ASSERT_EQ(img.width, W);
  ASSERT_EQ(img.height, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Color want = kBlue;
      if (x >= 4 && x < 14 && y >= 6 && y < 14) want = kRed;
      if (x >= 30 && x < 42 && y >= 20 && y < 25) want = kGreen;
      ASSERT_EQ(At(img, x, y), Bytes(want)) << x << "," << y;
    }
  EXPECT_EQ(r->Stats().quads, 2);
}

TEST_F(HeadlessRender, HalfTransparentQuadBlendsOverTheClearColour) {
  DrawList list;
  list.AddQuad(Quad(Px(W, H, 0, 0, W, H), nullptr, Color(1, 0, 0, 0.5f)));
  Bitmap img = Frame(list);
  const rt::Rgba p = At(img, 10, 10);
  // Half of full red is about 128, and the blue clear colour keeps the other half, about 127; the
  // tolerance of 1 allows either rounding.
  EXPECT_NEAR(p[0], 128, 1);
  EXPECT_EQ(p[1], 0);
  EXPECT_NEAR(p[2], 127, 1);
}

TEST_F(HeadlessRender, OutputStaysOpaqueUnderSoftEdges) {
  DrawList list;
  // Here the half alpha sits in the texture instead of the tint. Over an opaque background the
  // resulting alpha must come to 0.5 + 1 x 0.5 = 1, so a saved picture has no see-through pixels.
  list.AddQuad(Quad(Px(W, H, 0, 0, W, H), rt::Solid(*r, 4, 4, Color(1, 0, 0, 0.5f))));
  Bitmap img = Frame(list);
  EXPECT_EQ(At(img, 10, 10)[3], 255);
  EXPECT_NEAR(At(img, 10, 10)[0], 128, 2);
}

TEST_F(HeadlessRender, ScreenshotIsAPngOfTheOutputThatDecodes) {
  DrawList list;
  list.AddQuad(Quad(Px(W, H, 0, 0, 8, 8), nullptr, kRed));
  Frame(list);
  const auto dir = std::filesystem::temp_directory_path() / "pastelia_render_test" / "sub";
  // Leftovers of an earlier run would hide a failure to create the folders, so the whole tree goes
  // first.
  std::filesystem::remove_all(dir.parent_path());
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(r->SaveScreenshot(path));  // makes the missing folders too
  // SDL_image reads the file back, so the check does not depend on the engine's own decoder.
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  // RGBA32 means the byte order R, G, B, A on any machine, which lets the lambda below index
  // single bytes. It steps by pitch because rows may be padded.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, W);
  EXPECT_EQ(rgba->h, H);
  auto px = [&](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return rt::Rgba{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(2, 2), Bytes(kRed));
  EXPECT_EQ(px(20, 20), Bytes(kBlue));
  SDL_FreeSurface(rgba);
  std::filesystem::remove_all(dir.parent_path());
}

TEST_F(HeadlessRender, ScreenshotIntoAnUnwritablePlaceFailsCleanly) {
  // An empty frame is enough for a picture to save, which leaves the path as the cause of the
  // failure. The temporary list lives until the end of this statement.
  Frame(*std::make_unique<DrawList>());
  // Folders cannot be created under /proc, even by root, so this fails whoever runs the test.
  EXPECT_FALSE(r->SaveScreenshot("/proc/no/such/place/shot.png"));
}

// The drawing order must be key 0 red, key 1 red, key 1 green, key 5 yellow. Pixel (20,20) is
// green only if equal keys keep their order, and (2,2) is yellow only if the first quad added is
// drawn last.
TEST_F(HeadlessRender, LowerSortKeysDrawFirstAndEqualKeysKeepSubmissionOrder) {
  DrawList list;
  const Rect all = Px(W, H, 0, 0, W, H);
  const Rect left = Px(W, H, 0, 0, W / 2, H);
  list.AddQuad(Quad(all, nullptr, kYellow, 5));  // on top of everything
  list.AddQuad(Quad(all, nullptr, kRed, 1));
  list.AddQuad(Quad(left, nullptr, kGreen, 1));   // same key as red, after it: over red
  list.AddQuad(Quad(left, nullptr, kRed, 0));     // under all
  list.commands[0].local = Px(W, H, 0, 0, 8, 8);  // yellow covers only a corner
  Bitmap img = Frame(list);
  EXPECT_EQ(At(img, 2, 2), Bytes(kYellow));
  EXPECT_EQ(At(img, 20, 20), Bytes(kGreen));
  EXPECT_EQ(At(img, 50, 20), Bytes(kRed));
}

TEST_F(HeadlessRender, ClipsLimitDrawsAndAnEmptyClipDrawsNothing) {
  DrawList list;
  // AddClip returns an index into this list's clips, which a command carries in `clip`; the
  // helper's default of -1 means no clip.
  const int c = list.AddClip(Px(W, H, 10, 10, 20, 12));
  // A clip of zero width must block the draw and not be taken for a missing clip. The green and
  // yellow quads have higher keys than the red one, so a leak would paint over it.
  const int empty = list.AddClip(Px(W, H, 40, 10, 0, 10));
  const int outside = list.AddClip({1000, 1000, 10, 10});
  list.AddQuad(Quad(Px(W, H, 0, 0, W, H), nullptr, kRed, 0, c));
  list.AddQuad(Quad(Px(W, H, 0, 0, W, H), nullptr, kGreen, 1, empty));
  list.AddQuad(Quad(Px(W, H, 0, 0, W, H), nullptr, kYellow, 2, outside));
  Bitmap img = Frame(list);
  ExpectBox(img, 10, 10, 30, 22, kRed, kBlue);
}

TEST_F(HeadlessRender, ClipIsNotLeftOnForTheNextSubmit) {
  DrawList a;
  a.AddQuad(Quad(Px(W, H, 0, 0, W, H), nullptr, kRed, 0, a.AddClip(Px(W, H, 0, 0, 4, 4))));
  DrawList b;
  b.AddQuad(Quad(Px(W, H, 0, 0, W, H), nullptr, kGreen));
  r->BeginFrame(kBlue);
  r->Submit(a);
  r->Submit(b);
  r->EndFrame();
  Bitmap img;
  ASSERT_TRUE(r->ReadPixels(img));
  // This pixel lies outside the 4 x 4 clip of the first list, so it is green only if the second
  // list was drawn without that clip.
  EXPECT_EQ(At(img, 40, 40), Bytes(kGreen));
}

// A 20x10 picture, red on the left half and green on the right, centred on the output.
struct TransformCase {
  const char* name;
  // Listed as two rows and then the offset: x' = m0*x + m1*y + tx and y' = m2*x + m3*y + ty. A
  // quarter turn {0, -1, 1, 0} thus sends (10, 0) to (0, 10), which is up.
  Affine2D m;
  // Expected colour at pixel offsets from the output centre.
  struct Probe {
    // Pixel offsets, so a positive dy is below the centre, the opposite of layout y.
    int dx, dy;
    Color c;
  };
  std::vector<Probe> probes;
  const char* counter;  // which stat the draw counts in
};

TEST_F(HeadlessRender, TransformsTurnMirrorAndShearThePicture) {
  const Color bg = kBlue;
  const float c90 = 0, s90 = 1;
  // In the scaled quarter turn y' = 2x, so the half-width of 10 reaches 20 units up and down. The
  // probe at dy = -15 is y' = 15, x = 7.5, in the green half; dy = -22 is past the end and shows
  // the background.
  const std::vector<TransformCase> cases = {
      {"identity", {}, {{-6, 0, kRed}, {6, 0, kGreen}, {0, -7, bg}, {12, 0, bg}}, "quads"},
      {"mirror x", {-1, 0, 0, 1, 0, 0}, {{-6, 0, kGreen}, {6, 0, kRed}}, "rotated"},
      {"half turn", {-1, 0, 0, -1, 0, 0}, {{-6, 0, kGreen}, {6, 0, kRed}}, "rotated"},
      // A quarter turn counter-clockwise (y up): the right half now points up the screen.
      {"quarter turn", {c90, -s90, s90, c90, 0, 0}, {{0, -6, kGreen}, {0, 6, kRed}, {-7, 0, bg}, {7, 0, bg}},
       "rotated"},
      {"quarter turn, scaled", {0, -1, 2, 0, 0, 0}, {{0, -15, kGreen}, {0, 15, kRed}, {0, -22, bg}}, "rotated"},
      {"moved", {1, 0, 0, 1, 10, 5}, {{4, -5, kRed}, {16, -5, kGreen}, {-6, 0, bg}}, "quads"},
      {"shear", {1, 0.5f, 0, 1, 0, 0}, {{-6, 0, kRed}, {6, 0, kGreen}}, "geometry"},
  };
  auto tex = rt::Split(*r, 20, 10, kRed, kGreen);
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    DrawList list;
    // Centred on the origin, about which the transform acts, so a turned or mirrored picture stays
    // in the middle of the output.
    auto q = Quad({-10, -5, 20, 10}, tex);
    q.transform = tc.m;
    list.AddQuad(q);
    Bitmap img = Frame(list, bg);
    for (const auto& p : tc.probes)
      EXPECT_EQ(At(img, W / 2 + p.dx, H / 2 + p.dy), Bytes(p.c)) << "probe " << p.dx << "," << p.dy;
    const RenderStats& s = r->Stats();
    // The counter tells which drawing path was taken: plain moves count as quads, mirrors and
    // turns as rotated, and a shear as geometry.
    const int counted = std::string(tc.counter) == "quads" ? s.quads
                        : std::string(tc.counter) == "rotated" ? s.rotated
                                                               : s.geometry;
    // One renderer draws all the cases, so a count of exactly 1 also shows that the counters
    // restart with each frame.
    EXPECT_EQ(counted, 1);
  }
}

TEST_F(HeadlessRender, VerticalMirrorAndSourceRegion) {
  auto tex = rt::Split(*r, 10, 10, kRed, kGreen, /*vertical=*/true);  // red on top
  DrawList list;
  auto up = Quad(Px(W, H, 0, 0, 10, 10), tex);
  auto down = Quad(Px(W, H, 20, 0, 10, 10), tex);
  down.transform = {1, 0, 0, -1, 0, float(H - 10)};  // mirrored about y = 0, then moved back up
  down.local = {float(20 - W / 2), 0, 10, 10};
  // With this ty the mapping is y' = 24 - y, so the local range 0 to 10 lands on 24 down to 14,
  // which is pixel rows 0 to 9 with the picture's green bottom uppermost.
  down.transform.ty = float(H / 2);
  auto lower = Quad(Px(W, H, 40, 0, 10, 10), tex);
  // The source region is in texture pixels with y running down, so it takes rows 5 to 9 and
  // stretches them over the full 10 x 10 quad.
  lower.src = {0, 5, 10, 5};  // only the green half
  list.AddQuad(up);
  list.AddQuad(down);
  list.AddQuad(lower);
  Bitmap img = Frame(list);
  EXPECT_EQ(At(img, 5, 2), Bytes(kRed));
  EXPECT_EQ(At(img, 5, 8), Bytes(kGreen));
  EXPECT_EQ(At(img, 25, 2), Bytes(kGreen));
  EXPECT_EQ(At(img, 25, 8), Bytes(kRed));
  EXPECT_EQ(At(img, 45, 2), Bytes(kGreen));
  EXPECT_EQ(At(img, 45, 8), Bytes(kGreen));
}

TEST_F(HeadlessRender, MeshesDrawTrianglesWithVertexColours) {
  DrawList list;
  // A right triangle over the top-left of the output, solid red.
  const Vec2 a = {-float(W) / 2, float(H) / 2}, b = {0, float(H) / 2}, c = {-float(W) / 2, 0};
  DrawVertex v[3] = {{a, {0, 0}, kRed}, {b, {1, 0}, kRed}, {c, {0, 1}, kRed}};
  int idx[3] = {0, 1, 2};
  list.AddMesh(0, -1, nullptr, v, 3, idx, 3);
  // A textured quad mesh over the right half, green texture tinted by yellow vertices: green.
  auto white = rt::Solid(*r, 4, 4, Color::White());
  // The texture is white and the vertex colour green, and the two multiply to plain green.
  DrawVertex q[4] = {{{0, float(H) / 2}, {0, 0}, kGreen},
                     {{float(W) / 2, float(H) / 2}, {1, 0}, kGreen},
                     {{0, -float(H) / 2}, {0, 1}, kGreen},
                     {{float(W) / 2, -float(H) / 2}, {1, 1}, kGreen}};
  // Vertices go top-left, top-right, bottom-left, bottom-right; the two triangles share the edge
  // from 1 to 2 and together fill the rectangle.
  int qi[6] = {0, 1, 2, 1, 3, 2};
  list.AddMesh(0, -1, white, q, 4, qi, 6);
  // Bad indices are refused, not read out of range.
  int bad[3] = {0, 1, 7};
  list.AddMesh(1, -1, nullptr, v, 3, bad, 3);
  Bitmap img = Frame(list);
  EXPECT_EQ(At(img, 3, 3), Bytes(kRed));
  EXPECT_EQ(At(img, 28, 22), Bytes(kBlue));  // just past the hypotenuse
  EXPECT_EQ(At(img, 10, 40), Bytes(kBlue));
  EXPECT_EQ(At(img, 40, 10), Bytes(kGreen));
  EXPECT_EQ(At(img, 60, 44), Bytes(kGreen));
  // Two meshes counted out of three submitted: the one whose index 7 points past its 3 vertices
  // was dropped whole.
  EXPECT_EQ(r->Stats().geometry, 2);
}

TEST_F(HeadlessRender, MeshesRespectClips) {
  DrawList list;
  const int clip = list.AddClip(Px(W, H, 0, 0, 16, 16));
  DrawVertex q[4] = {{{-32, 24}, {0, 0}, kRed}, {{32, 24}, {1, 0}, kRed}, {{-32, -24}, {0, 1}, kRed},
                     {{32, -24}, {1, 1}, kRed}};
  int qi[6] = {0, 1, 2, 1, 3, 2};
  list.AddMesh(0, clip, nullptr, q, 4, qi, 6);
  Bitmap img = Frame(list);
  ExpectBox(img, 0, 0, 16, 16, kRed, kBlue);
}

TEST(RendererWindow, ASoftwareWindowGivesTheHeadlessPicture) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver";
  Bitmap pictures[2];
  for (int mode = 0; mode < 2; ++mode) {
    RendererSettings s;
    s.headless = mode == 0;
    s.width = 64;
    s.height = 48;
    auto r = Renderer::Create(s);
    ASSERT_NE(r, nullptr);
    // The final comparison is byte for byte, and a graphics card may round blends and edges
    // differently, so it is made for software drawing alone.
    if (mode == 1 && !r->Software()) GTEST_SKIP() << "the window is accelerated here";
    EXPECT_EQ(r->Headless(), mode == 0);
    r->SetView({64, 48});
    // Textures belong to the renderer that made them, so each pass builds its own along with its
    // list.
    auto tex = rt::Split(*r, 16, 16, Color(1, 0.5f, 0.2f, 0.6f), Color(0.1f, 0.9f, 0.4f, 1));
    DrawList list;
    list.AddQuad(Quad({-30, -20, 40, 30}, tex, Color::FromBytes(200, 220, 255)));
    auto turned = Quad({-8, -8, 16, 16}, tex, Color(1, 1, 1, 0.7f));
    // 0.8 and 0.6 are the cosine and sine of one angle (0.64 + 0.36 = 1), so this is a pure turn
    // of about 37 degrees, then a move by (10, 5).
    turned.transform = {0.8f, -0.6f, 0.6f, 0.8f, 10, 5};
    list.AddQuad(turned);
    list.AddQuad(Quad({0, 0, 20, 20}, nullptr, Color(0, 0, 1, 0.5f)));
    for (int f = 0; f < 3; ++f) {  // the third frame uses pre-tinted copies
      r->BeginFrame(Color::FromBytes(250, 240, 255));
      r->Submit(list);
      r->EndFrame();
    }
    ASSERT_TRUE(r->ReadPixels(pictures[mode]));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(pictures[0].width, pictures[1].width);
  EXPECT_EQ(pictures[0].rgba, pictures[1].rgba);
}

TEST(RendererWindow, DefaultWindowIsPortraitAndFitsTheDisplayAndResizes) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver";
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  {
    // The enclosing block destroys the renderer and its window before the video subsystem is shut
    // down below.
    auto r = Renderer::Create(RendererSettings{});
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->Window(), nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(r->Window(), &w, &h);
    // Nine tenths of the desktop height, capped at 960. A 1080-line desktop gives 972, so 960 x
    // 540 wide; a 768-line one gives 691 and a width of 388.
    const int wantH = mode.h * 0.9 < 960 ? int(mode.h * 0.9) : 960;
    EXPECT_EQ(h, wantH);
    EXPECT_EQ(w, wantH * 9 / 16);
    EXPECT_TRUE(SDL_GetWindowFlags(r->Window()) & SDL_WINDOW_RESIZABLE);

    r->SetView({1080, 1920});
    SDL_SetWindowSize(r->Window(), 300, 300);
    // Called by hand because this test runs no event loop that could pass the new size on.
    r->HandleResize();
    if (r->PixelWidth() == 300) {  // the driver took the new size
      EXPECT_EQ(r->PixelHeight(), 300);
      EXPECT_EQ(r->ViewSize(), (Vec2{1080, 1920}));
      // The height is the tighter fit: 300/1920 is about 0.156, while the width would allow
      // 300/1080, about 0.278.
      EXPECT_FLOAT_EQ(r->PixelsPerUnit(), 300.0f / 1920);
      const Vec2 top = r->LayoutToPixel({0, 960});
      EXPECT_NEAR(top.x, 150, 1e-3);
      EXPECT_NEAR(top.y, 0, 1e-3);
      r->BeginFrame(kRed);
      r->EndFrame();
      Bitmap img;
      ASSERT_TRUE(r->ReadPixels(img));
      EXPECT_EQ(img.width, 300);
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- view ----------------------------------------------------------------------------------

struct ViewCase {
  const char* name;
  int pw, ph;
  Vec2 view;
  // The smaller of pw / view.x and ph / view.y, so that the whole view fits in the output.
  float ppu;
  Vec2 layout;  // a point
  Vec2 pixel;   // where it lands
};

TEST(RendererView, MapsLayoutToPixelsAndBackWithFitting) {
  // In the landscape case the view is 1080 x 500/1920 = 281.25 pixels wide, so its left edge is at
  // 500 - 140.625 = 359.375. In the tall case 100 rows are centred in 400, so the top edge is at
  // row 150.
  const ViewCase cases[] = {
      {"same aspect, half scale", 540, 960, {1080, 1920}, 0.5f, {0, 0}, {270, 480}},
      {"top-left corner", 540, 960, {1080, 1920}, 0.5f, {-540, 960}, {0, 0}},
      {"bottom-right corner", 540, 960, {1080, 1920}, 0.5f, {540, -960}, {540, 960}},
      // A wider output: the height limits, the view is centred with bars left and right.
      {"landscape output", 1000, 500, {1080, 1920}, 500.0f / 1920, {-540, 960}, {500 - 540 * 500.0f / 1920, 0}},
      // A taller output: the width limits.
      {"tall output", 100, 400, {100, 100}, 1, {-50, 50}, {0, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = rt::Headless(c.pw, c.ph);
    ASSERT_NE(r, nullptr);
    r->SetView(c.view);
    EXPECT_EQ(r->ViewSize(), c.view);
    EXPECT_FLOAT_EQ(r->PixelsPerUnit(), c.ppu);
    const Vec2 p = r->LayoutToPixel(c.layout);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-3);
    EXPECT_NEAR(p.y, c.pixel.y, 1e-3);
    const Vec2 back = r->PixelToLayout(p);
    // The way back divides by pixels per unit, which at 0.26 enlarges a rounding error almost
    // fourfold; hence a wider tolerance than for pixels.
    EXPECT_NEAR(back.x, c.layout.x, 1e-2);
    EXPECT_NEAR(back.y, c.layout.y, 1e-2);
  }
}

TEST(RendererView, AFittedViewLeavesBarsOutsideIt) {
  auto r = rt::Headless(40, 80);
  // The scale is min(40/40, 80/40) = 1, so the view takes rows 20 to 59. The probes below sit on
  // both sides of each edge.
  r->SetView({40, 40});  // a square in a tall output: bars above and below
  DrawList list;
  list.AddQuad(Quad({-20, -20, 40, 40}, nullptr, kRed));
  r->BeginFrame(kBlue);
  r->Submit(list);
  r->EndFrame();
  Bitmap img;
  ASSERT_TRUE(r->ReadPixels(img));
  EXPECT_EQ(At(img, 20, 19), Bytes(kBlue));
  EXPECT_EQ(At(img, 20, 20), Bytes(kRed));
  EXPECT_EQ(At(img, 20, 59), Bytes(kRed));
  EXPECT_EQ(At(img, 20, 60), Bytes(kBlue));
}

// ---- render targets ------------------------------------------------------------------------

TEST_F(HeadlessRender, RenderTargetsReadBackAndDrawAsTextures) {
  RenderTarget target(*r, 16, 8);
  ASSERT_TRUE(target.Valid());
  r->BeginFrame(kBlue);
  // Inside the target: 16x8 layout units, centred on (100, 0) so the view is shifted.
  r->PushTarget(target, {16, 8}, {100, 0});
  r->Clear(Color::Clear());
  DrawList inner;
  inner.AddQuad(Quad({92, -4, 8, 8}, nullptr, kRed));  // the left half of the target
  r->Submit(inner);
  Bitmap got;
  ASSERT_TRUE(r->ReadPixels(got));
  EXPECT_EQ(got.width, 16);
  EXPECT_EQ(got.height, 8);
  EXPECT_EQ(At(got, 3, 4), Bytes(kRed));
  EXPECT_EQ(At(got, 12, 4), (rt::Rgba{0, 0, 0, 0}));
  // Popped before its texture is drawn, so the target is not read while it is still being drawn
  // into.
  r->PopTarget();
  EXPECT_FLOAT_EQ(r->PixelsPerUnit(), 1.0f);  // the output view is back

  DrawList outer;
  outer.AddQuad(Quad(Px(W, H, 0, 0, 32, 16), target.Texture()));  // drawn at twice its size
  r->Submit(outer);
  r->EndFrame();
  Bitmap frame;
  ASSERT_TRUE(r->ReadPixels(frame));
  EXPECT_EQ(frame.width, W);
  EXPECT_EQ(At(frame, 4, 4), Bytes(kRed));
  EXPECT_EQ(At(frame, 24, 4), Bytes(kBlue));  // transparent half shows the clear colour
  EXPECT_EQ(At(frame, 40, 30), Bytes(kBlue));
}

TEST_F(HeadlessRender, InvalidRenderTargetDropsItsDraws) {
  RenderTarget bad(*r, 0, 10);
  EXPECT_FALSE(bad.Valid());
  r->BeginFrame(kBlue);
  // Even an invalid target takes a place on the stack, so the PopTarget below stays paired. The
  // full-size red quad must vanish rather than fall through to the output.
  r->PushTarget(bad, {10, 10}, {0, 0});
  DrawList list;
  list.AddQuad(Quad(Px(W, H, 0, 0, W, H), nullptr, kRed));
  r->Submit(list);
  Bitmap img;
  EXPECT_FALSE(r->ReadPixels(img));
  r->PopTarget();
  r->EndFrame();
  ASSERT_TRUE(r->ReadPixels(img));
  EXPECT_EQ(At(img, 10, 10), Bytes(kBlue));

  bad.Resize(4, 4);
  EXPECT_TRUE(bad.Valid());
  EXPECT_EQ(bad.Width(), 4);
}

TEST_F(HeadlessRender, NestedTargetsRestoreInOrder) {
  // The sizes 8, 4 and 64 differ, so the width of a read picture tells which target is current.
  RenderTarget a(*r, 8, 8), b(*r, 4, 4);
  r->BeginFrame(kBlue);
  r->PushTarget(a, {8, 8}, {0, 0});
  r->Clear(kRed);
  r->PushTarget(b, {4, 4}, {0, 0});
  r->Clear(kGreen);
  r->PopTarget();
  Bitmap img;
  ASSERT_TRUE(r->ReadPixels(img));
  EXPECT_EQ(img.width, 8);
  EXPECT_EQ(At(img, 1, 1), Bytes(kRed));
  r->PopTarget();
  r->PopTarget();  // one too many: logged, harmless
  ASSERT_TRUE(r->ReadPixels(img));
  EXPECT_EQ(img.width, W);
  EXPECT_EQ(At(img, 1, 1), Bytes(kBlue));
}

// ---- textures ------------------------------------------------------------------------------

TEST_F(HeadlessRender, TexturesFromBadInputAreNullAndOutlivingTexturesAreSafe) {
  EXPECT_EQ(r->CreateTexture(Bitmap{}, "empty"), nullptr);
  EXPECT_EQ(r->LoadTexture("/no/such/picture.png"), nullptr);
  EXPECT_EQ(r->AdoptTexture(nullptr, "null"), nullptr);
  auto kept = rt::Solid(*r, 2, 2, kRed);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Width(), 2);
  // Destroying an SDL renderer frees its textures too, so a handle that outlives it must not free
  // its own again.
  r.reset();
  kept.reset();  // after its renderer: must not touch SDL
}

}  // namespace

TEST_F(HeadlessRender, AStreamingPictureUploadedElsewhereIsReadByTheEngine) {
  // As the asset loader uploads a picture in bands: a streaming texture made on the renderer's
  // SDL renderer, filled, then adopted.
  SDL_Texture* t = SDL_CreateTexture(r->Sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 8, 8);
  ASSERT_NE(t, nullptr);
  // 0xFF00FF00 in ARGB is opaque green; 64 values fill the 8 x 8 texture, with 8 * 4 bytes to a
  // row.
  std::vector<uint32_t> px(64, 0xFF00FF00u);
  ASSERT_EQ(SDL_UpdateTexture(t, nullptr, px.data(), 8 * 4), 0);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  TexturePtr tex = r->AdoptTexture(t, "banded");
  ASSERT_NE(tex->SoftPixels(), nullptr);
  // Index 27 is row 3, column 3 when rows are 8 pixels apart.
  EXPECT_EQ(tex->SoftPixels()[27], 0xFF00FF00u);
  tex->SetFixedPixels(true);
  DrawList list;
  list.AddQuad(Quad(Px(W, H, 10, 6, 8, 8), tex));
  ExpectBox(Frame(list), 10, 6, 18, 14, kGreen, kBlue);
  EXPECT_EQ(r->Stats().quads, 1);
}

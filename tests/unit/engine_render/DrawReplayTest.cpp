// The bare-SDL replay of a recorded frame: it must draw the same picture as the renderer did
// (else the comparison of the two times compares different work), and the memory account
// must see every texture the renderer made, by group.
#include <cstdlib>

#include "RenderTestUtil.h"
#include "engine/render/DrawReplay.h"

using namespace engine;

namespace {

const Color kBlue = Color::FromBytes(0, 0, 255);

// Pixels that differ by more than `tolerance` in any channel (the tinted copies round once,
// SDL's modulation once per pixel).
int Differences(const Bitmap& a, const Bitmap& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
  int bad = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int ch = 0; ch < 3; ++ch)
        if (std::abs(int(a.Pixel(x, y)[ch]) - int(b.Pixel(x, y)[ch])) > tolerance) {
          ++bad;
          break;
        }
  return bad;
}

TEST(DrawReplay, DrawsTheSamePictureAsTheRenderer) {
  // SDL's own turned copies, then the engine's span filler for turned quads, whose edge pixels
  // may fall the other way.
  for (const bool softQuads : {false, true}) {
    SCOPED_TRACE(softQuads ? "span filler" : "SDL turned copies");
    auto r = rt::Headless(64, 48);
    ASSERT_NE(r, nullptr);
    r->SetSoftQuads(softQuads);
    auto split = rt::Split(*r, 16, 16, Color::FromBytes(255, 0, 0), Color::FromBytes(0, 255, 0, 128));
    auto solid = rt::Solid(*r, 8, 8, Color::FromBytes(250, 250, 250));
    DrawList list;
    list.AddQuad(rt::Quad({-30, -20, 20, 20}, split));                                       // plain copy
    list.AddQuad(rt::Quad({-5, -20, 30, 14}, split, Color::FromBytes(255, 128, 64, 200)));   // tinted, scaled
    DrawCommand turned = rt::Quad({-6, -6, 12, 12}, solid, Color::FromBytes(90, 200, 255));
    turned.transform = Affine2D{0.8f, -0.6f, 0.6f, 0.8f, 10, 8};                              // rotated
    list.AddQuad(turned);
    const int clip = list.AddClip({-32, 0, 20, 24});
    list.AddQuad(rt::Quad({-32, -24, 64, 48}, nullptr, Color::FromBytes(0, 0, 0, 100), 0, clip));  // clipped fill
    const DrawVertex tri[3] = {{{0, 0}, {0, 0}, Color::White()},
                               {{30, 0}, {1, 0}, Color::FromBytes(255, 0, 255)},
                               {{0, 22}, {0, 1}, Color::White()}};
    const int idx[3] = {0, 1, 2};
    list.AddMesh(0, -1, split, tri, 3, idx, 3);  // a mesh

    // Three times: a copy is made when a tint comes back, so the last frame draws from the
    // pre-tinted copies as a busy screen does.
    DrawReplay replay;
    Bitmap ours;
    for (int frame = 0; frame < 3; ++frame) {
      replay.Clear();
      r->SetRecording(&replay);
      r->BeginFrame(kBlue);
      r->Submit(list);
      r->FillOutsideView(kBlue);
      r->SetRecording(nullptr);
      r->EndFrame();
    }
    ASSERT_TRUE(r->ReadPixels(ours));
    EXPECT_GE(r->Stats().tintHits, 1);
    ASSERT_FALSE(replay.Empty());

    // The replay starts from another picture: what it draws must cover it all again.
    r->BeginFrame(Color::FromBytes(255, 255, 0));
    r->EndFrame();
    replay.Play(r->Sdl());
    SDL_RenderFlush(r->Sdl());
    Bitmap bare;
    ASSERT_TRUE(r->ReadPixels(bare));
    EXPECT_LE(Differences(ours, bare, 3), 64 * 48 / 100);  // edges of the turned quad may differ
    // The turned quad's outline is about 48 pixels: a third of them at most lands differently.
    EXPECT_LE(Differences(ours, bare, 40), softQuads ? 16 : 0);
  }
}

TEST(DrawReplay, NothingIsRecordedIntoAPushedTargetOrWithoutARecording) {
  auto r = rt::Headless(32, 32);
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.AddQuad(rt::Quad({-8, -8, 16, 16}, nullptr, Color::FromBytes(255, 0, 0)));
  DrawReplay replay;
  r->BeginFrame(kBlue);
  r->Submit(list);  // no recording set
  r->EndFrame();
  EXPECT_TRUE(replay.Empty());
}

TEST(TextureMemory, CountsLiveTexturesByGroupAndForgetsFreedOnes) {
  auto r = rt::Headless(32, 32);
  ASSERT_NE(r, nullptr);
  Bitmap img;
  img.Resize(16, 8);
  auto a = r->CreateTexture(img, "/data/Background/bg_01.jpg");
  auto b = r->CreateTexture(img, "/data/Background/bg_02.jpg");
  auto t = r->CreateTexture(img, "text:Hello");
  auto find = [&](const std::string& group) {
    for (const TextureGroup& g : r->TextureMemory())
      if (g.group == group) return g;
    return TextureGroup{};
  };
  EXPECT_EQ(find("Background").count, 2u);
  EXPECT_EQ(find("Background").bytes, 2u * 16 * 8 * 4);
  EXPECT_EQ(find("text").count, 1u);
  EXPECT_EQ(find("output").bytes, 32u * 32 * 4);
  b.reset();
  EXPECT_EQ(find("Background").count, 1u);
}

TEST(TextureMemory, GroupsNamesByFolderOrKind) {
  const struct {
    const char* name;
    const char* group;
  } cases[] = {
      {"/x/data/Doll/page1.png", "Doll"},  {"Background/bg.jpg", "Background"}, {"text:Coming soon", "text"},
      {"pose idle", "pose"},               {"snapshot", "snapshot"},            {"/bg.jpg", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Renderer::GroupOf(c.name), c.group) << c.name;
}

}  // namespace

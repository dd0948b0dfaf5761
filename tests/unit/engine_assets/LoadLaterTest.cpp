// Pictures promised before they are decoded: a texture of the header's size at once, filled in
// place on a later frame; pictures that fail filled with the fallback, so none stays pending;
// the virtual clock's loader and pictures without a readable size left to the caller.
#include <gtest/gtest.h>

#include "AssetsTestUtil.h"
#include "engine/assets/Assets.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

using testutil::LogCapture;
using testutil::ScratchDir;

struct LoadLaterTest : ::testing::Test {
  ScratchDir dir;
  std::unique_ptr<Renderer> renderer;
  World world;
  double clock = 0;

  void SetUp() override {
    RendererSettings s;
    s.headless = true;
    s.width = 16;
    s.height = 16;
    renderer = Renderer::Create(s);
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(testutil::SavePicture(testutil::Solid(24, 12, 200, 100, 50), dir.path / "UI/panel.png"));
    ASSERT_TRUE(testutil::SavePicture(testutil::Solid(24, 12, 200, 100, 50, 128), dir.path / "UI/glass.png"));
    ASSERT_TRUE(testutil::SavePicture(testutil::Solid(24, 12, 200, 100, 50), dir.path / "UI/photo.jpg"));
    // A whole PNG header (so a size can be promised) over a body that does not decode.
    std::string png;
    {
      std::ifstream in(dir.path / "UI/panel.png", std::ios::binary);
      png.assign(std::istreambuf_iterator<char>(in), {});
    }
    dir.Write("UI/broken.png", png.substr(0, 33) + std::string(64, 'x'));
  }
  std::unique_ptr<Assets> Make(bool settleEachFrame = false) {
    AsyncLoaderSettings s;
    s.settleEachFrame = settleEachFrame;
    Renderer* r = renderer.get();
    return std::make_unique<Assets>(
        world, DataFolder(dir.str()),
        [r](const Bitmap& px, const std::string& name) { return r->CreateTexture(px, name); }, s);
  }
  // Frames until the texture is filled; how many it took (or -1).
  int FramesUntilFilled(Assets& assets, const TexturePtr& t, int most = 200) {
    for (int i = 1; i <= most; ++i) {
      assets.loader().WaitForDecodes();
      testutil::Frame(world, clock);
      if (!t->Pending()) return i;
    }
    return -1;
  }
};

TEST_F(LoadLaterTest, APromisedPictureHasItsSizeAtOnceAndFillsInPlaceOnALaterFrame) {
  auto assets = Make();
  for (const char* path : {"UI/panel.png", "UI/glass.png"}) {
    TexturePtr t = assets->LoadLater(path, *renderer);
    ASSERT_NE(t, nullptr) << path;
    EXPECT_TRUE(t->Pending()) << path << ": nothing decoded inside the call";
    EXPECT_EQ(t->Width(), 24);
    EXPECT_EQ(t->Height(), 12);
    const uint64_t serial = t->Serial();
    EXPECT_GE(FramesUntilFilled(*assets, t), 1) << path;
    EXPECT_FALSE(t->Pending());
    EXPECT_FALSE(t->StoredSmaller());
    EXPECT_NE(t->Serial(), serial) << "a changed picture must be drawn again";
    EXPECT_EQ(t->Opaque(), std::string(path) == "UI/panel.png") << path;
    EXPECT_TRUE(t->FixedPixels());
  }
}

TEST_F(LoadLaterTest, APictureThatFailsFillsWithTheFallbackSoNoneStaysPending) {
  auto assets = Make();
  LogCapture logs;
  const Color rose = Color::FromHex("#FF6FA5").WithAlpha(0.35f);
  // The second request finds the path failed before, and must still be filled.
  for (int round = 0; round < 2; ++round) {
    TexturePtr t = assets->LoadLater("UI/broken.png", *renderer, rose);
    ASSERT_NE(t, nullptr) << round;
    EXPECT_EQ(t->Width(), 24);
    EXPECT_GE(FramesUntilFilled(*assets, t), 1) << round;
    EXPECT_FALSE(t->Opaque()) << "the fallback is see-through";
    EXPECT_EQ(t->Width(), 24) << "its users keep the size they were promised";
  }
  EXPECT_TRUE(logs.Has("UI/broken.png"));
}

TEST_F(LoadLaterTest, LeftToTheCallerOnTheVirtualClockOrWithoutAReadableSize) {
  {
    auto assets = Make(/*settleEachFrame=*/true);
    EXPECT_EQ(assets->LoadLater("UI/panel.png", *renderer), nullptr) << "scripts see a picture in the frame that asks";
  }
  auto assets = Make();
  LogCapture logs;
  EXPECT_EQ(assets->LoadLater("UI/photo.jpg", *renderer), nullptr) << "no size without decoding";
  EXPECT_EQ(assets->LoadLater("UI/missing.png", *renderer), nullptr);
  EXPECT_EQ(assets->LoadLater("../outside.png", *renderer), nullptr);
}

TEST_F(LoadLaterTest, APictureNobodyHoldsAnyMoreIsDroppedQuietly) {
  auto assets = Make();
  std::weak_ptr<Texture> weak;
  {
    TexturePtr t = assets->LoadLater("UI/panel.png", *renderer);
    weak = t;
  }
  for (int i = 0; i < 5; ++i) {
    assets->loader().WaitForDecodes();
    testutil::Frame(world, clock);
  }
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(assets->loader().Pending(), 0u);
}

}  // namespace
}  // namespace engine

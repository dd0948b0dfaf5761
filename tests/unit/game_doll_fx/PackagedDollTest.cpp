// The packaged doll in a starter look, photographed and played with the packaged kit pictures:
// the doll's own pixels where it stands, the camera background or the current background
// around it. Skipped in builds without the doll content.
#include <gtest/gtest.h>

#include "tests/support/TempFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DollFxFixture.h"
#include "engine/assets/DataFolder.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"
#include "game/character/CharacterEffect.h"
#include "game/character/ScreenShoot.h"
#include "game/skeleton/SkeletonUIController.h"
#include "game/ui/manager/UIManager.h"

using namespace SimpleDoll;
namespace fs = std::filesystem;

namespace {

const fs::path kData = PASTELIA_DATA_DIR;

std::string Read(const fs::path& p) { return testsupport::ReadRaw(p.string()); }

// Uses the real doll data and catalog where the other tests use the box doll, with a real headless
// renderer, so the checks look at pixel shares and not at exact colours.
class PackagedDollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also skips the test body, so the tests may take the loaded doll for granted.
    if (!fs::exists(kData / "Doll" / "doll.skel.json") || !fs::exists(kData / "UI" / "sparkle.png"))
      GTEST_SKIP() << "no packaged doll in " << kData;
    renderer = dollfx::MakeRenderer(true, 540, 960);
    ASSERT_TRUE(renderer);
    folder = std::make_unique<engine::DataFolder>(kData.string());
    stage.world.Provide<engine::Renderer>(renderer.get());
    stage.world.Provide<engine::DataFolder>(folder.get());

    engine::Node* main = stage.world.CreateRoot("Main");
    // Held inactive until dataDefault is set, so the component does not wake up without its text.
    main->SetActive(false);
    main->AddChild("CategoryController")->AddComponent<CategoryController>()->dataDefault =
        Read(kData / "Catalog" / "data_item.json");
    main->SetActive(true);  // the catalog reads its text
    uiRoot = stage.world.CreateRoot("UIRoot");
    uiRoot->SetActive(false);  // the coordinator only holds values here
    ui = uiRoot->AddComponent<CoreUI::UIManager>();

    engine::Renderer* r = renderer.get();
    // The loader hands over each picture path and gets a texture from the renderer. It captures
    // the renderer's plain pointer, so the renderer has to be alive while the data loads.
    data = engine::SkeletonData::LoadFile((kData / "Doll" / "doll.skel.json").string(),
                                          [r](const std::string& png) { return r->LoadTexture(png); });
    ASSERT_TRUE(data);
    dollNode = stage.worldRoot->AddChild("Player");
    dollNode->SetSizeDelta({0, 0});
    dollNode->SetLocalPosition({0, -4, 0});
    dollNode->SetLocalScale(0.47f);
    auto* sk = dollNode->AddComponent<engine::SkeletonRenderer>(data);
    sk->unitScale = engine::SkeletonRenderer::kWorldUnitScale;
    doll = dollNode->AddComponent<CharacterController>();
    doll->skeletonAnimation = sk;
    std::istringstream looks(Read(kData / "Catalog" / "default_items.txt"));
    std::string first;
    // Only the first line of the file is used; Split turns it into the doll's list of skins.
    std::getline(looks, first);
    doll->combinedSkins = OutfitRules::Split(first);
    doll->characterEffect = CharacterEffect::Build(dollNode);
    shoot = BuildSnapshotRig(dollNode, stage.worldRoot);
    // The first frame comes after the look, the effects and the snapshot rig are in place, so the
    // doll starts with its outfit complete.
    stage.Step();
  }

  // Declared ahead of the stage so that they outlive it: members are destroyed in reverse order,
  // and the world was given plain pointers to both.
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::DataFolder> folder;
  dollfx::Stage stage;
  std::shared_ptr<engine::SkeletonData> data;
  engine::Node* dollNode = nullptr;
  CharacterController* doll = nullptr;
  DollScreenShoot* shoot = nullptr;
  CoreUI::UIManager* ui = nullptr;
  engine::Node* uiRoot = nullptr;
};

// Share of pixels in a box that differ from the background colour.
double Covered(const engine::RgbBitmap& b, int x0, int y0, int x1, int y1, const uint8_t* bg) {
  int n = 0, hit = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) {
      const uint8_t* p = b.Pixel(x, y);
      hit += std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 24;
    }
  return n ? double(hit) / n : 0;
}

TEST_F(PackagedDollTest, AvatarHoldsTheWholeDollOnItsBackground) {
  std::shared_ptr<ShotTexture> shot;
  // The failure callback is empty: a failed snapshot leaves shot null, and the assertion after the
  // frames reports it.
  shoot->ScreenShoot([&](auto t) { shot = t; }, [] {});
  stage.Run(0.1);
  ASSERT_TRUE(shot);
  const engine::RgbBitmap& px = shot->pixels;
  ASSERT_EQ(px.width, 512);
  const uint8_t bg[3] = {0xFF, 0xD6, 0xE0};
  // The figure fills the middle band from the hair to the shoes, and leaves the sides empty.
  EXPECT_GT(Covered(px, 226, 60, 286, 460, bg), 0.8) << "body column";
  EXPECT_LT(Covered(px, 0, 0, 60, 512, bg), 0.02) << "left margin";
  EXPECT_LT(Covered(px, 452, 0, 512, 512, bg), 0.02) << "right margin";
  EXPECT_GT(Covered(px, 0, 0, 512, 40, bg), 0.0) << "the hair reaches near the top";
  EXPECT_GT(Covered(px, 0, 470, 512, 512, bg), 0.0) << "the feet reach near the bottom";
  // The top 8 rows hold 4096 pixels, so at most 204 of them may belong to the figure. A doll cut
  // off by the frame would fill more.
  EXPECT_LT(Covered(px, 0, 0, 512, 8, bg), 0.05) << "nothing cut off at the top";
  auto jpeg = shot->EncodeJpeg();
  ASSERT_TRUE(jpeg);
  EXPECT_GT(jpeg->size(), 2000u);
}

TEST_F(PackagedDollTest, FullBodyPutsTheDollOnTheCurrentBackground) {
  // This node sits under the inactive UIRoot, so it serves as the source of the current background
  // and is not itself on screen.
  engine::Node* bgNode = uiRoot->AddChild("gameBG");
  auto* bgImage = bgNode->AddComponent<engine::Image>();
  bgImage->sprite = engine::Sprite::Whole(renderer->LoadTexture((kData / "UI" / "loading.png").string()), "bg");
  ASSERT_TRUE(bgImage->sprite->Valid());
  ui->gameBG = bgImage;
  // These two set the picture size checked below; the renderer was made at 540 x 960.
  ui->UI_Width = 1080;
  ui->UI_Height = 1920;
  std::shared_ptr<ShotTexture> shot;
  shoot->ScreenShootFullBody([&](auto t) { shot = t; }, [] {});
  stage.Run(0.1);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 1080);
  ASSERT_EQ(shot->height(), 1920);
  const uint8_t shotBg[3] = {0xFF, 0xF6, 0xEC};
  EXPECT_GT(Covered(shot->pixels, 0, 0, 1080, 1920, shotBg), 0.9) << "the background covers the picture";
}

TEST_F(PackagedDollTest, EffectsAndAViewOfTheDoll) {
  // Every kind is started in the same frame. The bursts play side by side, while the body paths
  // share one sparkle and the last of them keeps it.
  for (int i = 0; i < CharacterEffect::kCount; ++i) doll->PlayEffect(static_cast<EFFECT_CHARACTER>(i));
  stage.Run(0.5);
  size_t live = 0;
  for (auto& e : doll->characterEffect->effects)
    for (auto& ch : e->children())
      if (auto* p = ch->GetComponent<engine::ParticleSystem>()) {
        live += p->ParticleCount();
        EXPECT_TRUE(p->sprite && p->sprite->Valid()) << ch->name();
      }
  EXPECT_GT(live, 20u);

  engine::Node* canvas = stage.world.CreateRoot("Canvas");
  canvas->SetLayer(stage.world.Layer("UI"));
  engine::Node* v = canvas->AddChild("characterUI");
  auto* view = v->AddComponent<CoreUI::SkeletonUIController>();
  view->characterUI = v->AddComponent<engine::SkeletonRenderer>(data);
  // Hidden first, so the check after MirrorDoll shows that the call itself switches the view on.
  v->SetActive(false);
  view->MirrorDoll(*doll);
  EXPECT_TRUE(v->activeSelf());
  size_t same = 0;
  const auto& a = doll->skeletonAnimation->skeleton()->slots();
  const auto& b = view->characterUI->skeleton()->slots();
  // Both skeletons come from the same data, so index i is the same slot in each and equal
  // attachments are the same object. That is why comparing pointers is enough.
  for (size_t i = 0; i < a.size(); ++i) same += a[i].attachment == b[i].attachment && a[i].color == b[i].color;
  EXPECT_EQ(same, a.size()) << "every slot shows what the doll shows";
  // Plays what the doll has on its first track, or the first animation in the data when the doll
  // has none.
  view->PlayAnimationLooped(doll->tracks.empty() ? data->animations.front().name : doll->tracks.front(), 0);
  stage.Run(0.2);
  ASSERT_NE(view->characterUI->state()->Current(0), nullptr);
  // 0.2 s has been played, so passing 0.1 s shows that the track really advances.
  EXPECT_GT(view->characterUI->state()->Current(0)->time, 0.1f);
}

}  // namespace

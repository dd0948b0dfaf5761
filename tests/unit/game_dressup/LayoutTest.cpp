// Where the dress-up screen puts things, measured in layout units as drawn: the grid centred
// in the panel and ending above the bottom banner, the doll's face above the panel on face tabs,
// and the hair-colour cells and doll telling which layer of the hair a colour is for.
#include <nlohmann/json.hpp>

#include "DressUpFixture.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/ads/HouseCollapsibleBanner.h"

namespace dressup {
namespace {

using CoreUI::GameScreen;
using SimpleDoll::CharacterController;

const std::shared_ptr<engine::SkeletonData>& PackagedSkeleton() {
  static const std::shared_ptr<engine::SkeletonData> d =
      fs::exists(kData / "Doll" / "doll.skel.json") ? engine::SkeletonData::LoadFile((kData / "Doll" / "doll.skel.json").string())
                                                    : nullptr;
  return d;
}

// A node's rectangle in the canvas's layout units (the test canvas sits at the origin).
engine::Rect Box(const engine::Node& n) {
  const engine::Rect r = n.LocalRect();
  const engine::Affine m = n.WorldMatrix();
  const engine::Vec2 a = m.TransformPoint2(r.Min()), b = m.TransformPoint2(r.Max());
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

struct Canvas {
  float w, h;
};
const Canvas kCanvases[] = {{1080, 1920}, {1080, 2340}, {1200, 2400}, {1440, 1920}};

struct Layout : DressUp {
  void OpenOn(const Canvas& c) {
    s->ui->UI_Width = c.w;
    s->ui->UI_Height = c.h;
    canvas->SetSizeDelta({c.w, c.h});
    Open();
    s->Run(1.0);  // the entrance and the doll's move are over
  }
};

TEST_F(Layout, TheGridIsCentredInThePanelAndEndsAboveTheBanner) {
  const float banner = HouseAds::HouseCollapsibleBanner::kStripHeight;
  for (const Canvas& c : kCanvases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    OpenOn(c);
    const engine::Rect panel = Box(*screen->bottomRect);
    EXPECT_NEAR(panel.y, -c.h / 2, 0.5f) << "the panel stands on the canvas's foot";
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), static_cast<size_t>(GameScreen::kCellsPerRow));
    CoreUI::BodyTypeItem* first = Cell(rows[0].front());
    CoreUI::BodyTypeItem* last = Cell(rows[0].back());
    ASSERT_TRUE(first && last);
    s->Step();
    const engine::Rect a = Box(first->node()), b = Box(last->node());
    const float left = a.x - panel.x, right = panel.Max().x - b.Max().x;
    EXPECT_NEAR((a.x + b.Max().x) / 2, panel.Center().x, 1.0f) << "margins " << left << " and " << right;
    // The worn tick sits in the last cell's corner: all of it inside the panel.
    EXPECT_GT(right, 20.0f);
    // The grid's area: below the tabs, above the banner; no banner row hides a cell.
    const engine::Rect grid = Box(*screen->gridRect);
    EXPECT_GE(grid.y, -c.h / 2 + banner - 0.5f) << "the grid reaches under the bottom banner";
    EXPECT_NEAR(grid.Max().y, panel.Max().y - GameScreen::kTabStripHei, 0.5f);
    EXPECT_GT(grid.h, screen->GetCellSize()) << "room for at least one whole row";
  }
}

// The face: the head's art in the setup pose, as the doll's placement on the dress-up screen
// draws it (the doll lives under the world root: 100 layout units a unit, skeleton units at
// 0.01).
engine::Rect FaceBox(engine::Vec3 dollPos, float dollScale) {
  engine::Skeleton sk(PackagedSkeleton());
  sk.SetToSetupPose();
  for (auto& slot : sk.slots())
    if (slot.data->name != "HEAD") slot.attachment = nullptr;
  sk.UpdateWorldTransform();
  const engine::Rect head = sk.Bounds();
  return {dollPos.x * 100 + head.x * dollScale, dollPos.y * 100 + head.y * dollScale, head.w * dollScale,
          head.h * dollScale};
}

TEST_F(Layout, OnFaceTabsTheWholeFaceShowsLargeAboveThePanel) {
  if (!PackagedSkeleton()) GTEST_SKIP() << "no packaged doll";
  for (const Canvas& c : kCanvases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    OpenOn(c);
    for (const char* tab : {"02_Hair", "05_Eyes", "07_Mouth"}) {
      SCOPED_TRACE(tab);
      SelectTab(tab);
      s->Run(1.0);
      ASSERT_TRUE(screen->IsScaleUpCharacter());
      const engine::Rect face = FaceBox(doll->node().localPosition(), doll->node().localScale().x);
      const engine::Rect panel = Box(*screen->bottomRect);
      const engine::Rect back = Box(screen->backBtn->node());
      EXPECT_GT(face.y, panel.Max().y + 20) << "the panel covers the chin (face from " << face.y << ")";
      EXPECT_LT(face.Max().y, back.y) << "the face runs under the top buttons";
      EXPECT_GE(face.h, 300.0f) << "a face " << face.h << " units tall is too small to judge";
    }
    // Other tabs show the whole doll again.
    SelectTab("09_Dress");
    s->Run(1.0);
    EXPECT_NEAR(doll->node().localScale().x, GameScreen::kBodyScale, 1e-3f);
  }
}

// ---- which layer a hair colour is for ---------------------------------------------------------

struct HairLayers : DressUp {
  engine::SkeletonRenderer* view = nullptr;
  void SetUp() override {
    DressUp::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    if (!PackagedSkeleton()) GTEST_SKIP() << "no packaged doll";
    view = doll->node().AddComponent<engine::SkeletonRenderer>(PackagedSkeleton());
    doll->skeletonAnimation = view;
    auto tracks = nlohmann::json::parse(ReadFile(kData / "Doll" / "tracks.json"), nullptr, false);
    doll->tracks = tracks.value("tracks", std::vector<std::string>{});
    doll->ResetItem();
  }
  engine::Color ColourOf(const std::string& slot) { return view->skeleton()->FindSlot(slot)->color; }
  static float Light(engine::Color c) { return c.r + c.g + c.b; }
};

TEST_F(HairLayers, EachSwatchSaysItsLayerInAWordAndABigMarker) {
  Open();
  SelectTab("03_HairColor");
  struct Case {
    const char* item;
    const char* word;
  } cases[] = {{"Blonde_L", CoreUI::BodyTypeItem::kHairUpText}, {"Blonde_R", CoreUI::BodyTypeItem::kHairDownText}};
  for (const Case& c : cases) {
    CoreUI::BodyTypeItem* cell = Cell(c.item);
    ASSERT_TRUE(cell) << c.item;
    ASSERT_TRUE(cell->hairpartTxt) << c.item;
    EXPECT_TRUE(cell->hairpartTxt->node().activeInHierarchy()) << c.item;
    EXPECT_EQ(cell->hairpartTxt->text(), c.word) << c.item;
    ASSERT_TRUE(cell->hairpartImg);
    EXPECT_TRUE(cell->hairpartImg->node().activeInHierarchy()) << c.item;
    EXPECT_GE(Box(cell->hairpartImg->node()).w, 80.0f) << "the marker is too small to read";
  }
  // A priced colour the player can pay for: the word stays clear of the price badge.
  s->db->SetMoney(1000);
  SelectTab("05_Eyes");
  SelectTab("03_HairColor");
  CoreUI::BodyTypeItem* priced = Cell("Pink_L");
  ASSERT_TRUE(priced);
  ASSERT_TRUE(On(priced->coinGO));
  const engine::Rect word = Box(priced->hairpartTxt->node()), price = Box(*priced->coinGO);
  EXPECT_GE(word.y, price.Max().y) << "the layer word runs into the price";
  // A cell reused for another tab shows neither.
  SelectTab("05_Eyes");
  CoreUI::BodyTypeItem* eyes = Cell(Items().front());
  ASSERT_TRUE(eyes);
  EXPECT_FALSE(eyes->hairpartTxt->node().activeInHierarchy());
  EXPECT_FALSE(eyes->hairpartImg->node().activeInHierarchy());
}

TEST_F(HairLayers, PickingAColourFlashesTheLayerItChangedThenLeavesTheExactTints) {
  Open();
  SelectTab("03_HairColor");
  struct Case {
    const char* item;
    const char* changed;
    const char* other;
  } cases[] = {{"Blonde_L", "FrontHair_01", "FrontHair_02"}, {"Mint_L", "BackHair_01", "BackHair_02"},
               {"Black_R", "FrontHair_02", "FrontHair_01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const engine::Color otherTint = ColourOf(c.other);
    Tap(c.item);
    const ItemData* worn = SimpleDoll::CategoryController::GetItemInCategory("03_HairColor", c.item);
    ASSERT_TRUE(worn);
    const engine::Color tint = worn->GetColorMain();
    float brightest = 0, darkest = 3;
    for (int f = 0; f < 60; ++f) {
      brightest = std::max(brightest, Light(ColourOf(c.changed)) - Light(tint));
      darkest = std::min(darkest, Light(ColourOf(c.other)) - Light(otherTint));
      s->Step();
    }
    EXPECT_GT(brightest, 0.15f) << "the changed layer never lit up";
    EXPECT_LT(darkest, -0.15f) << "the other layer never stepped back";
    s->Run(GameScreen::kHairFlashSeconds);
    EXPECT_EQ(ColourOf(c.changed), tint);
    EXPECT_EQ(ColourOf(c.other), otherTint);
  }
}

TEST_F(HairLayers, AnotherChangeDuringTheFlashKeepsItsOwnTints) {
  Open();
  SelectTab("03_HairColor");
  Tap("Blonde_L");
  s->Step();
  s->Step();
  Tap("Brown_L");  // a second colour mid-flash
  s->Run(GameScreen::kHairFlashSeconds + 0.2);
  const ItemData* brown = SimpleDoll::CategoryController::GetItemInCategory("03_HairColor", "Brown_L");
  ASSERT_TRUE(brown);
  for (const auto& slot : CharacterController::HairUpSlots()) {
    if (view->skeleton()->FindSlot(slot)) {
      EXPECT_EQ(ColourOf(slot), brown->GetColorMain()) << slot;
    }
  }
}

TEST_F(HairLayers, LeavingTheScreenMidFlashLeavesTheExactTints) {
  Open();
  SelectTab("03_HairColor");
  const engine::Color under = ColourOf("FrontHair_02");
  Tap("Blonde_L");
  for (int f = 0; f < 8; ++f) s->Step();
  const ItemData* blonde = SimpleDoll::CategoryController::GetItemInCategory("03_HairColor", "Blonde_L");
  ASSERT_TRUE(blonde);
  ASSERT_NE(ColourOf("FrontHair_01"), blonde->GetColorMain()) << "not mid-flash";
  screen->node().SetActive(false);  // off to the photo studio, or home
  EXPECT_EQ(ColourOf("FrontHair_01"), blonde->GetColorMain());
  EXPECT_EQ(ColourOf("FrontHair_02"), under);
}

}  // namespace
}  // namespace dressup

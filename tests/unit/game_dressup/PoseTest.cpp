// The pose tab: which poses are locked on a fresh installation, unlocking by advertisement for
// good, playing a pose on the packaged doll, the selection mark, unfolding and folding times,
// and the hooks it hands the home screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "DressUpFixture.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/general/pose/PoseSnapshots.h"
#include "game/ui/general/pose/PoseTab.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace dressup {
namespace {

using CoreUI::PoseTab;

// The static local loads the skeleton on the first call, and later tests in the same run share
// that one copy. When the file does not exist the result is null, which SetUp turns into a skip.
const std::shared_ptr<engine::SkeletonData>& PackagedDoll() {
  static const std::shared_ptr<engine::SkeletonData> d =
      fs::exists(kData / "Doll" / "doll.skel.json") ? engine::SkeletonData::LoadFile((kData / "Doll" / "doll.skel.json").string())
                                                    : nullptr;
  return d;
}

// Each test gets a fresh shell with a doll and a built but still folded tab. The advertisement
// service is a lambda that counts the request and answers at once with adAnswer, so a tap is
// settled without waiting for a real callback.
struct Poses : ::testing::Test {
  std::unique_ptr<shelltest::Shell> s;
  CoreUI::GameServices services;
  SimpleDoll::CharacterController* doll = nullptr;
  PoseTab* tab = nullptr;
  // False unless a test sets it, so tapping a locked pose is refused by default.
  bool adAnswer = false;
  int asks = 0;

  void SetUp() override {
    // The skip returns from here with s still null, which is why TearDown checks it.
    if (!PackagedDoll()) GTEST_SKIP() << "no packaged doll in " << kData;
    s = std::make_unique<shelltest::Shell>();
    engine::Node* n = s->world.CreateRoot("Player");
    auto* skel = n->AddComponent<engine::SkeletonRenderer>(PackagedDoll());
    doll = n->AddComponent<SimpleDoll::CharacterController>();
    doll->skeletonAnimation = skel;
    // Exceptions are switched off for the parse. The list that comes out is indexed by pose id
    // further down, so its order matters: pose 1 plays tracks[1].
    auto tracks = nlohmann::json::parse(ReadFile(kData / "Doll" / "tracks.json"), nullptr, false);
    doll->tracks = tracks.value("tracks", std::vector<std::string>{});
    s->ui->player = doll;
    services.showRewarded = [this](CoreUI::GameServices::Rewarded done) {
      ++asks;
      done(adAnswer);
    };
    // The world gets the address of the fixture's own object, not a copy made here, so a test can
    // swap showRewarded later on the same object.
    s->world.Provide<CoreUI::GameServices>(&services);
    Build();
  }
  // The service pointer is withdrawn before the shell goes, while the services member is still
  // alive. A skipped test has no shell to clean up.
  void TearDown() override {
    if (s) s->world.Provide<CoreUI::GameServices>(nullptr);
    s.reset();
  }
  // Can be called again within a test. Each call adds another canvas and points tab at the new
  // one, while the shell and its player record stay the same.
  void Build() {
    engine::Node* canvas = s->world.CreateRoot("Canvas");
    canvas->SetSizeDelta({1080, 1920});
    tab = CoreUI::BuildPoseTab(canvas);
    s->Step();
  }
  // Half a second is run so the unfolding can play out before a test taps or measures anything.
  void Open() {
    tab->ScaleUp();
    s->Run(0.5);
  }
  // Pose ids start at 1 and cells at 0, so pose 3 is items[2]; an id of 0 would index far out of
  // range. The click handler is invoked directly, without going through touch input.
  void Tap(int id) {
    tab->items[static_cast<size_t>(id - 1)]->myBtn->onClick.Invoke();
    s->Step();
  }
  bool Locked(int id) const { return tab->items[static_cast<size_t>(id - 1)]->IsLocked(); }
  // Reads the mark's own flag, which does not depend on whether a parent is hidden.
  bool Marked(int id) const { return tab->items[static_cast<size_t>(id - 1)]->selectedGO->activeSelf(); }
};

TEST_F(Poses, AFreshInstallationHasPoseOneFreeAndSelectedAndTheOthersLocked) {
  Open();
  ASSERT_EQ(tab->items.size(), 4u);
  EXPECT_FALSE(Locked(1));
  for (int id = 2; id <= 4; ++id) EXPECT_TRUE(Locked(id)) << id;
  EXPECT_TRUE(Marked(1));
  for (int id = 2; id <= 4; ++id) EXPECT_FALSE(Marked(id)) << id;
  // Scripts tap a pose by its name.
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(tab->items[id - 1]->node().name(), "Pose " + std::to_string(id));
}

TEST_F(Poses, APoseTapPlaysItsAnimationOnTheDollAndMovesTheMark) {
  Open();
  // Pose 1 is free, so this works while adAnswer is still false. Pose 2 below is locked and needs
  // the answer set to true first.
  Tap(1);
  EXPECT_EQ(doll->CurrentAnimation(), "pose_happy");
  EXPECT_TRUE(doll->isBackIdle) << "the doll returns to idle after the pose";
  EXPECT_TRUE(Marked(1)) << "choosing the selected pose plays it again and leaves the mark";

  adAnswer = true;
  Tap(2);
  EXPECT_EQ(doll->CurrentAnimation(), "pose_twirl");
  EXPECT_FALSE(Marked(1));
  EXPECT_TRUE(Marked(2));
  EXPECT_EQ(tab->currentPoseId, 2);
}

TEST_F(Poses, AFailedAdvertisementLeavesThePoseLockedAndTheDollAsItWas) {
  Open();
  // Remembered before the tap, because a refused pose must not even start its animation.
  const std::string before = doll->CurrentAnimation();
  Tap(3);
  // Proves that the tap reached the service and was refused, rather than being ignored.
  EXPECT_EQ(asks, 1);
  EXPECT_TRUE(Locked(3));
  EXPECT_FALSE(s->db->GetUnlockedPose(3));
  EXPECT_EQ(doll->CurrentAnimation(), before);
  EXPECT_TRUE(Marked(1));

  // With the function empty there is nothing to call, and the tap must still end quietly with the
  // pose locked.
  services.showRewarded = nullptr;  // no advertisement service at all
  Tap(3);
  EXPECT_TRUE(Locked(3));
}

TEST_F(Poses, APoseUnlockedByAdvertisementStaysUnlockedAfterARestart) {
  Open();
  adAnswer = true;
  Tap(3);
  EXPECT_FALSE(Locked(3));
  EXPECT_TRUE(s->db->GetUnlockedPose(3));
  EXPECT_EQ(doll->CurrentAnimation(), "pose_kiss");

  tab->ScaleDown();
  s->Run(0.5);
  Build();  // a new tab over the same player record
  // From here on the service would refuse, so an open pose 3 can only come from the player record.
  // Pose 2 staying locked shows that the record holds the single pose that was paid for.
  adAnswer = false;
  Open();
  EXPECT_FALSE(Locked(3));
  EXPECT_TRUE(Locked(2));
  Tap(3);
  EXPECT_EQ(asks, 1) << "an unlocked pose never asks again";
  EXPECT_TRUE(Marked(3));
}

TEST_F(Poses, UnfoldingTakesItsDurationAndFoldingHalfWayTakesHalfAsLong) {
  tab->ScaleUp();
  EXPECT_TRUE(tab->IsOpen());
  // No frame has run since ScaleUp, so the height is still zero while the width is already full
  // and IsOpen already true.
  EXPECT_FLOAT_EQ(tab->myRect->sizeDelta().y, 0);
  EXPECT_FLOAT_EQ(tab->myRect->sizeDelta().x, tab->wid);
  // Times are taken from the world clock. The two second limit in the loop turns an unfolding that
  // never finishes into a failed check instead of a hang.
  const double opened = s->world.time.time;
  while (tab->myRect->sizeDelta().y < tab->maxHei - 0.01f && s->world.time.time - opened < 2) s->Step();
  // Three frames at 60 a second, or 0.05 s, are allowed because the end is only noticed on a whole
  // step.
  EXPECT_NEAR(s->world.time.time - opened, tab->duration, 3.0 / 60);

  tab->ScaleDown();
  tab->ScaleUp();
  while (tab->myRect->sizeDelta().y < tab->maxHei / 2) s->Step();
  // The loop stops on the first frame at or past half height, so the expected time is worked out
  // from the height really reached. If c were 0.6 of maxHei, folding should take 0.6 of the
  // duration.
  const float c = tab->myRect->sizeDelta().y;
  const double start = s->world.time.time;
  tab->ScaleDown();
  while (tab->IsOpen() && s->world.time.time - start < 2) s->Step();
  EXPECT_FALSE(tab->IsOpen());
  EXPECT_NEAR(s->world.time.time - start, c / tab->maxHei * tab->duration, 3.0 / 60);
}

TEST_F(Poses, SelectionIgnoresPosesBelowOne) {
  Open();
  // Cells exist for ids from 1 up, so neither value has one. Both the stored id and the mark must
  // stay on pose 1.
  tab->UpdateSelected(0);
  tab->UpdateSelected(-3);
  EXPECT_EQ(tab->currentPoseId, 1);
  EXPECT_TRUE(Marked(1));
}

TEST_F(Poses, TheHomeScreenOpensAndFoldsTheTabAndPlaysTheSelectedPose) {
  engine::Node* n = s->world.CreateRoot("Home");
  // Switched off before the component is added; the test drives the hooks by calling the handlers
  // itself.
  n->SetActive(false);
  auto* home = n->AddComponent<CoreUI::HomeScreen>();
  CoreUI::AttachPoseTab(*home, *tab);
  // Stops the test here if a hook was left empty, since the lines below call them.
  ASSERT_TRUE(home->isPoseTabOpen && home->setPoseTabOpen && home->currentPose);
  EXPECT_FALSE(home->isPoseTabOpen());
  home->OnClickPoseBtn();
  EXPECT_TRUE(home->isPoseTabOpen());
  s->Run(0.5);
  adAnswer = true;
  Tap(4);
  EXPECT_EQ(home->currentPose(), 4);
  home->OnClosePoseTab();
  s->Run(0.5);
  EXPECT_FALSE(home->isPoseTabOpen());
  EXPECT_EQ(home->currentPose(), 4) << "folding keeps the pose";
  // The two ways of closing differ. OnClosePoseTab left the choice at 4, while this hook puts it
  // back to 1 even though the tab is already folded.
  home->setPoseTabOpen(false);  // what the home screen's Show does
  EXPECT_EQ(home->currentPose(), 1) << "a new show starts again at pose 1";
}


// ---- the pictures and the lock badge -------------------------------------------------------

engine::Rect PoseBox(const engine::Node& n) {
  // Transforms two opposite corners and rebuilds the box from them, so a mirrored node still gets
  // a positive size: corners (10, 5) and (4, 9) give x 4, y 5, width 6, height 4. This is exact
  // for nodes that are not turned at an angle.
  const engine::Rect r = n.LocalRect();
  const engine::Affine m = n.WorldMatrix();
  const engine::Vec2 a = m.TransformPoint2(r.Min()), b = m.TransformPoint2(r.Max());
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
// The margin shrinks the outer box on each side. With an outer span of 0 to 100 and a margin of 4,
// the inner one must lie within 4 to 96; touching the limit counts as inside.
bool Inside(const engine::Rect& in, const engine::Rect& out, float margin = 0) {
  return in.x >= out.x + margin && in.y >= out.y + margin && in.Max().x <= out.Max().x - margin &&
         in.Max().y <= out.Max().y - margin;
}

// One outfit string per line, in file order, with blank lines dropped.
std::vector<std::string> StarterLooks() {
  std::vector<std::string> out;
  std::istringstream lines(ReadFile(kData / "Catalog" / "default_items.txt"));
  for (std::string l; std::getline(lines, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

// Adds a headless renderer to the pose fixture. It is provided after the base SetUp has built the
// tab, so the tab has to pick it up later than its own construction.
struct PosePictures : Poses {
  std::unique_ptr<engine::Renderer> renderer;
  void SetUp() override {
    Poses::SetUp();
    // A skip in the base SetUp only leaves that function. Without this check the code would go on
    // and use a null shell.
    if (HasFatalFailure() || IsSkipped()) return;
    engine::RendererSettings rs;
    rs.headless = true;
    // A quarter of the 1080 by 1920 view in each direction, which keeps its proportions.
    rs.width = 270;
    rs.height = 480;
    renderer = engine::Renderer::Create(rs);
    if (!renderer) GTEST_SKIP() << "no renderer";
    renderer->SetView({1080, 1920});
    s->world.Provide<engine::Renderer>(renderer.get());
  }
  void TearDown() override {
    // Withdrawn while the renderer still exists; the base TearDown then drops the shell, and the
    // renderer itself goes last with the fixture.
    if (s) s->world.Provide<engine::Renderer>(nullptr);
    Poses::TearDown();
  }
  // Gives an empty name when there is no picture or sprite, so a comparison fails instead of
  // reading through null.
  std::string PictureName(int id) const {
    const engine::Image* img = tab->items[static_cast<size_t>(id - 1)]->picture.Get();
    return img && img->sprite ? img->sprite->name : "";
  }
};

TEST_F(PosePictures, ThePicturesShowThePlayersOwnDollInEachPoseAndFollowTheOutfit) {
  const auto looks = StarterLooks();
  ASSERT_GE(looks.size(), 2u);
  doll->QuickSetItem(looks[0]);
  Open();
  ASSERT_TRUE(tab->snapshots);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(PictureName(id), "pose " + doll->tracks[static_cast<size_t>(id)]) << id;
  // Four pictures count as one render: the counter goes up per outfit, not per pose.
  EXPECT_EQ(tab->snapshots->Renders(), 1);
  EXPECT_EQ(tab->snapshots->CachedOutfit(), looks[0]);
  // Drawn once per outfit: opening again reuses them...
  tab->ScaleDown();
  s->Run(0.5);
  Open();
  EXPECT_EQ(tab->snapshots->Renders(), 1);
  // ...and a new outfit draws them again.
  doll->QuickSetItem(looks[1]);
  tab->ScaleDown();
  s->Run(0.5);
  Open();
  EXPECT_EQ(tab->snapshots->Renders(), 2);
  EXPECT_EQ(tab->snapshots->CachedOutfit(), looks[1]);
  // The model stays out of sight between pictures; the player's doll was left as it was.
  EXPECT_EQ(doll->GetDataAllItem(), looks[1]);
  const auto models = s->world.FindAll("PoseModel");
  // Two rounds of drawing have happened, yet there is a single model, so it is reused.
  ASSERT_EQ(models.size(), 1u);
  EXPECT_FALSE(models.front()->activeSelf());
  // The model goes with its tab.
  s->world.Destroy(&tab->node());
  s->Step();
  EXPECT_TRUE(s->world.FindAll("PoseModel").empty());
}

TEST_F(PosePictures, EachPictureCatchesItsPoseAwayFromTheRestingStance) {
  for (int id = 1; id <= 4; ++id) {
    const std::string& name = doll->tracks[static_cast<size_t>(id)];
    const engine::Animation* a = PackagedDoll()->FindAnimation(name);
    ASSERT_TRUE(a) << name;
    // The chosen moment must lie strictly inside the clip, so neither its first nor its last
    // instant is accepted.
    const float t = CoreUI::PoseSnapshots::TellingTime(*doll->skeletonAnimation, name);
    EXPECT_GT(t, 0.0f) << name;
    EXPECT_LT(t, a->duration) << name;
  }
}

TEST_F(Poses, WithoutARendererThePackagedPicturesStay) {
  Open();
  for (int id = 1; id <= 4; ++id) {
    const engine::Image* img = tab->items[static_cast<size_t>(id - 1)]->picture.Get();
    ASSERT_TRUE(img) << id;
    // rfind with position 0 is a prefix test. Drawn sprites are named "pose " plus the track name,
    // so that prefix would give one away.
    EXPECT_FALSE(img->sprite && img->sprite->name.rfind("pose ", 0) == 0) << id << ": drawn without a renderer?";
  }
}

TEST_F(Poses, PicturesAreLargeAndTheLockBadgeKeepsItsWordInside) {
  Open();
  s->Run(0.5);
  for (int id = 1; id <= 4; ++id) {
    const auto& item = tab->items[static_cast<size_t>(id - 1)];
    const engine::Rect cell = PoseBox(item->node()), pic = PoseBox(item->picture->node());
    EXPECT_GE(pic.h, 200.0f) << "pose " << id << " picture is too small to read";
    EXPECT_GE(pic.w, 150.0f) << id;
    EXPECT_TRUE(Inside(PoseBox(item->node()), PoseBox(tab->node()))) << id << ": the cell sticks out of the tab";
    const engine::Rect badge = PoseBox(*item->adsGO);
    // The badge needs a gap of 4 to the edge of its cell, while the word below may touch the edge
    // of the badge.
    EXPECT_TRUE(Inside(badge, cell, 4)) << id << ": the badge sticks out of its cell";
    const auto* word = item->adsGO->GetComponentInChildren<engine::Text>(true);
    ASSERT_TRUE(word) << id;
    EXPECT_EQ(word->text(), "AD");
    EXPECT_TRUE(Inside(PoseBox(word->node()), badge)) << id << ": the word runs past its plate";
    EXPECT_GE(word->fontSize, 24.0f) << id;
  }
}

}  // namespace
}  // namespace dressup

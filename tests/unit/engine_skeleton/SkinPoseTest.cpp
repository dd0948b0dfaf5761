// Skins (combining, fallback to the default skin), the setup pose, and bone world transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonTestUtil.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace {

using testing_skeleton::LoadBasic;

// A data set built by hand: slots A and B, each with attachments "x" and "y" in three skins.
struct ThreeSkins {
  std::shared_ptr<SkeletonData> data = std::make_shared<SkeletonData>();
  const Attachment* att[3][2][2];  // [skin][slot][name]
  ThreeSkins() {
    data->AddBone({"root"});
    data->AddSlot({"A"}, "root", "x");
    data->AddSlot({"B"}, "root", "x");
    const char* skins[] = {"default", "one", "two"};
    for (int s = 0; s < 3; ++s) {
      Skin* skin = data->AddSkin(skins[s]);
      for (int slot = 0; slot < 2; ++slot)
        for (int n = 0; n < 2; ++n) {
          Attachment a;
          a.name = n ? "y" : "x";
          a.width = a.height = 1;
          att[s][slot][n] = data->NewAttachment(a);
        }
      // "default" fills both slots; "one" only slot A; "two" slot B and A's "y".
      if (s == 0) {
        for (int slot = 0; slot < 2; ++slot) {
          skin->SetAttachment(slot, "x", att[s][slot][0]);
          skin->SetAttachment(slot, "y", att[s][slot][1]);
        }
      } else if (s == 1) {
        skin->SetAttachment(0, "x", att[s][0][0]);
        skin->SetAttachment(0, "y", att[s][0][1]);
      } else {
        skin->SetAttachment(1, "x", att[s][1][0]);
        skin->SetAttachment(0, "y", att[s][0][1]);
      }
    }
  }
};

TEST(Skin, CombiningLetsLaterSkinsWinAndFallsBackToTheDefaultSkin) {
  ThreeSkins f;
  Skin combined("Combined");
  combined.AddSkin(*f.data->FindSkin("one"));
  combined.AddSkin(*f.data->FindSkin("two"));
  EXPECT_EQ(combined.size(), 3u) << "A.x, A.y, B.x: the repeated (A, y) replaced, not added";

  Skeleton sk(f.data);
  sk.SetSkin(&combined);
  struct Row {
    int slot;
    const char* name;
    const Attachment* expected;
  };
  for (const Row& r : {Row{0, "x", f.att[1][0][0]}, Row{0, "y", f.att[2][0][1]}, Row{1, "x", f.att[2][1][0]},
                       Row{1, "y", f.att[0][1][1]} /* in no combined skin: the default skin's */}) {
    EXPECT_EQ(sk.GetAttachment(r.slot, r.name), r.expected) << r.slot << " " << r.name;
  }
  EXPECT_EQ(sk.slots()[0].attachment, f.att[1][0][0]) << "SetSkin shows the new skin's entries at once";
  EXPECT_EQ(sk.slots()[1].attachment, f.att[2][1][0]);

  // Rebuilding the same skin object: SetSkin again re-resolves.
  combined.Clear();
  EXPECT_TRUE(combined.empty());
  combined.AddSkin(*f.data->FindSkin("one"));
  sk.SetSkin(&combined);
  EXPECT_EQ(sk.slots()[1].attachment, f.att[0][1][0]) << "B fell back to the default skin";

  // An explicit null entry hides, instead of falling back.
  combined.SetAttachment(1, "x", nullptr);
  sk.SetSkin(&combined);
  EXPECT_EQ(sk.slots()[1].attachment, nullptr);

  EXPECT_TRUE(sk.SetSkin("two"));
  EXPECT_EQ(sk.slots()[0].attachment, f.att[0][0][0]) << "skin \"two\" has no A.x";
  EXPECT_FALSE(sk.SetSkin("no such skin"));
  EXPECT_EQ(sk.skin(), f.data->FindSkin("two")) << "an unknown name changes nothing";
  sk.SetSkin(static_cast<const Skin*>(nullptr));
  EXPECT_EQ(sk.slots()[0].attachment, f.att[0][0][0]);
}

TEST(Skin, IteratesInFilingOrderAndIgnoresBadKeys) {
  ThreeSkins f;
  Skin s("s");
  s.SetAttachment(5, "late", f.att[0][0][0]);
  s.SetAttachment(0, "first", f.att[0][0][1]);
  s.SetAttachment(5, "late", f.att[0][1][0]);  // replaces in place
  s.SetAttachment(-1, "bad", f.att[0][0][0]);
  std::vector<std::pair<int, std::string>> seen;
  for (const Skin::Entry& e : s) seen.emplace_back(e.slot, skel::NameOf(e.name));
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{5, "late"}, {0, "first"}}));
  EXPECT_EQ(s.GetAttachment(5, "late"), f.att[0][1][0]);
  EXPECT_EQ(s.GetAttachment(5, "never-interned-name"), nullptr);
  EXPECT_EQ(s.GetAttachment(99, "late"), nullptr);
}

TEST(Skeleton, SetupPoseResetClearsTintsAttachmentsAndDrawOrder) {
  auto data = LoadBasic();
  ASSERT_NE(data, nullptr);
  Skeleton sk(data);
  const int hat = sk.FindSlotIndex("HAT"), body = sk.FindSlotIndex("BODY");
  EXPECT_EQ(sk.slots()[static_cast<size_t>(hat)].attachment, nullptr) << "no hat in the default skin";
  ASSERT_TRUE(sk.SetSkin("hats/cap"));
  EXPECT_NE(sk.slots()[static_cast<size_t>(hat)].attachment, nullptr);

  sk.FindSlot("BODY")->color = Color(0.2f, 0.4f, 0.6f, 1);
  sk.FindSlot("HAT")->color = Color(1, 0, 0, 1);
  sk.SetAttachment(body, "");
  std::swap(sk.drawOrder()[0], sk.drawOrder()[3]);
  sk.SetSlotsToSetupPose();
  EXPECT_EQ(sk.FindSlot("BODY")->color, data->FindSlot("BODY")->color);
  EXPECT_EQ(sk.FindSlot("HAT")->color, Color::White());
  EXPECT_EQ(sk.slots()[static_cast<size_t>(body)].attachment,
            data->FindSkin("hats/cap")->GetAttachment(body, "body"))
      << "the setup attachment comes back through the current skin";
  EXPECT_EQ(sk.drawOrder(), (std::vector<int>{0, 1, 2, 3}));

  sk.FindBone("arm")->rotation = 10;
  sk.FindBone("body")->x = 5;
  sk.SetBonesToSetupPose();
  EXPECT_FLOAT_EQ(sk.FindBone("arm")->rotation, 90);
  EXPECT_FLOAT_EQ(sk.FindBone("body")->x, 0);
  EXPECT_EQ(sk.FindBone("nope"), nullptr);
  EXPECT_EQ(sk.FindSlot("nope"), nullptr);
}

TEST(Skeleton, WorldTransformsOfARotatedScaledChainAndMirroring) {
  auto data = std::make_shared<SkeletonData>();
  data->AddBone({.name = "root", .x = 10, .rotation = 90, .scaleX = 2});
  data->AddBone({.name = "a", .x = 100, .rotation = 90}, "root");
  data->AddBone({.name = "b", .x = 50, .rotation = -45}, "a");
  Skeleton sk(data);

  // Worked by hand: root maps (x, y) -> (10 - y, 2x); a sits at (10, 200) facing -x with its y
  // axis doubled; b sits at (-40, 200).
  struct Row {
    bool flip;
    const char* bone;
    Vec2 local;  // a point in the bone's space
    Vec2 expected;
  };
  const float h = std::sqrt(0.5f);
  for (const Row& r : {
           Row{false, "root", {0, 0}, {10, 0}},
           Row{false, "root", {1, 1}, {9, 2}},
           Row{false, "a", {0, 0}, {10, 200}},
           Row{false, "a", {0, 1}, {10, 198}},
           Row{false, "b", {0, 0}, {-40, 200}},
           Row{false, "b", {10, 0}, {-40 - 10 * h, 200 + 20 * h}},
           Row{true, "a", {0, 0}, {-10, 200}},
           Row{true, "b", {10, 0}, {40 + 10 * h, 200 + 20 * h}},
       }) {
    sk.SetFlipX(r.flip);
    sk.UpdateWorldTransform();
    const Vec2 p = sk.FindBone(r.bone)->world.Apply(r.local);
    EXPECT_NEAR(p.x, r.expected.x, 1e-3) << r.bone << " flip " << r.flip;
    EXPECT_NEAR(p.y, r.expected.y, 1e-3) << r.bone << " flip " << r.flip;
  }
  sk.SetFlipX(false);
  sk.UpdateWorldTransform();
  auto turn = [](float degrees) { return std::remainder(degrees, 360.0f); };  // the same angle, -180..180
  EXPECT_NEAR(turn(sk.FindBone("a")->WorldRotation() - 180), 0, 1e-3);
  EXPECT_NEAR(turn(sk.FindBone("b")->WorldRotation() - (180 - std::atan(2.0f) / kDeg2Rad)), 0, 1e-3);

  // Placement of the whole skeleton applies above the root.
  sk.x = 5;
  sk.y = -5;
  sk.UpdateWorldTransform();
  EXPECT_NEAR(sk.FindBone("b")->WorldPosition().x, -35, 1e-3);
  EXPECT_NEAR(sk.FindBone("b")->WorldPosition().y, 195, 1e-3);
}

TEST(Skeleton, BoundsCoverTheVisibleAttachments) {
  auto data = LoadBasic();
  Skeleton sk(data);
  sk.UpdateWorldTransform();
  // BACK 200 x 100 around the origin; BODY 32 x 64 centred at (0, 140); the arm mesh at bone
  // (20, 130) rotated 90 with x doubled: x from 12 to 28, y from 130 to 210.
  const Rect b = sk.Bounds();
  EXPECT_NEAR(b.x, -100, 1e-3);
  EXPECT_NEAR(b.y, -50, 1e-3);
  EXPECT_NEAR(b.x + b.w, 100, 1e-3);
  EXPECT_NEAR(b.y + b.h, 210, 1e-3);
  sk.FindSlot("BACK")->color.a = 0;  // invisible slots do not count
  EXPECT_NEAR(sk.Bounds().x, -16, 1e-3);
  for (Slot& s : sk.slots()) s.attachment = nullptr;
  EXPECT_EQ(sk.Bounds(), Rect{});
}

}  // namespace
}  // namespace engine

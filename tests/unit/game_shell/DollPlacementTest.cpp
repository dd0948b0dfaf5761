// The one doll brought to each screen's place: from the hidden spot it jumps back in first,
// a new placement starts where the last one left it, the room placement is immediate.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "game/character/CharacterController.h"

namespace {

using shelltest::Shell;

// Drives the coordinator's placement calls on one doll and checks where it stands, right after the
// call and again once its timed move is over. The fixture hangs the doll's controller on the
// shared shell as the player, so each test only calls a placement, runs frames and compares.
struct PlacementTest : ::testing::Test {
  Shell s;
  engine::Node* doll = nullptr;
  void SetUp() override {
    doll = s.world.CreateRoot("World")->AddChild("Player");
    s.ui->player = doll->AddComponent<SimpleDoll::CharacterController>();
    s.Step();
  }
  // Compares x, y and the x scale only; z and the other scale axes go unchecked.
  void ExpectAt(engine::Vec3 p, float scale, const char* when) {
    EXPECT_NEAR(doll->localPosition().x, p.x, 1e-3f) << when;
    EXPECT_NEAR(doll->localPosition().y, p.y, 1e-3f) << when;
    EXPECT_NEAR(doll->localScale().x, scale, 1e-3f) << when;
  }
};

TEST_F(PlacementTest, FromHiddenTheDollJumpsBackThenMovesHome) {
  s.ui->HidePlayer();
  ExpectAt({16, -4.55f, 0}, 1, "hidden to the right, still active");
  EXPECT_TRUE(doll->activeSelf());
  s.ui->SetPlayerPosInHome();
  ExpectAt({0, -4.55f, 0}, 1, "the jump back comes first");
  // Half of the 0.5 s move: y must lie strictly between its start, -4.55, and its end, -4.
  s.Run(0.25);
  EXPECT_GT(doll->localPosition().y, -4.55f);
  EXPECT_LT(doll->localPosition().y, -4.0f);
  // 0.25 + 0.3 = 0.55 s, just past the move's end.
  s.Run(0.3);
  ExpectAt({0, -4, 0}, 0.47f, "after the 0.5 s move");
  EXPECT_EQ(doll->layer(), s.world.Layer("Character"));
}

TEST_F(PlacementTest, ASecondPlacementStartsWhereTheFirstLeftIt) {
  s.ui->SetPlayerPosInHome();
  s.Run(0.2);
  const engine::Vec3 mid = doll->localPosition();
  s.ui->SetPlayerPosInBGSelection();
  EXPECT_NEAR(doll->localPosition().y, mid.y, 1e-3f) << "no jump: the first move is stopped where it is";
  // Counted from the second call. Ending at -1.5 and not -4 shows that the first move no longer
  // drives the doll.
  s.Run(0.55);
  ExpectAt({0, -1.5f, 0}, 0.4f, "the second placement's end");
}

TEST_F(PlacementTest, RoomPlacementIsImmediateAndFollowsTheRoom) {
  s.ui->SetPlayerPosInFurniture();
  ExpectAt({0, -4.86f, 0}, 0.28f, "at once, no move");
  // Only x takes the room's value; height and scale stay as placed.
  s.ui->MovingPlayerInFurniture(3);
  ExpectAt({3, -4.86f, 0}, 0.28f, "x follows the room");
}

TEST_F(PlacementTest, ScoringPlaceDependsOnTheCanvasShape) {
  s.ui->UI_Width = 1080;
  s.ui->UI_Height = 1920;
  EXPECT_NEAR(s.ui->GetMulPosInBattle(), 1.3125f, 1e-4f);
  s.ui->SetPlayerPosInScoring();
  s.Run(0.55);
  ExpectAt({-2.1f, 2.45f, 0}, 0.29f, "reference canvas");
  EXPECT_EQ(doll->layer(), s.world.Layer("UI"));
}

}  // namespace

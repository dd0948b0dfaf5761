// The scoring's rules: the two score draws and their bands, the tie to the rival, what bonuses do,
// and the plates' counting and the names' typing on the clock.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/ui/screen/scoring/BattleInfoUIController.h"
#include "game/ui/screen/scoring/BattlePointUIController.h"
#include "game/ui/screen/scoring/ScoreDraw.h"

namespace {

namespace draw = CoreUI::ScoreDraw;

// The player's range is 51 to 70 plus the bonus, so a bonus of 7 gives 58 to 77. The rival's
// 30-50, 51-65 and 66-80 are tallied as bands 0, 1 and 2.
TEST(ScoreDraw, TheRivalDrawsFromThreeBandsAndTheLookFrom51To70PlusItsBonus) {
  engine::Random random(20261226);
  const int draws = 10000;
  std::map<int, int> bands;
  for (int i = 0; i < draws; ++i) {
    const int op = draw::OpponentPoint(random);
    ASSERT_GE(op, 30);
    ASSERT_LE(op, 80);
    ++bands[op <= 50 ? 0 : op <= 65 ? 1 : 2];
    const int pl = draw::PlayerPoint(7, random);
    ASSERT_GE(pl, 58);
    ASSERT_LE(pl, 77);
  }
  // One standard deviation of this count is about 49, the root of 10000 * 0.6 * 0.4, so the margin
  // of 200 is roughly four of them. The fixed seed makes the result repeatable.
  EXPECT_NEAR(bands[0], draws * 0.6, draws * 0.02);
  EXPECT_NEAR(bands[1], draws * 0.3, draws * 0.02);
  EXPECT_NEAR(bands[2], draws * 0.1, draws * 0.015);
}

TEST(ScoreDraw, ATieGoesToTheRivalAndTheScoresAreNeverEqual) {
  int ties = 0;
  for (uint64_t seed = 1; seed <= 20000; ++seed) {
    // Two generators with one seed yield the same numbers: a replays the player's and then the
    // rival's draw singly, while b feeds Draw. That exposes the raw scores behind Draw's result,
    // and it holds only while Draw takes the player's score first.
    engine::Random a(seed), b(seed);
    const int player = draw::PlayerPoint(0, a);
    const int rival = draw::OpponentPoint(a);
    const draw::Scores s = draw::Draw(0, b);
    ASSERT_NE(s.player, s.opponent);
    ASSERT_EQ(s.PlayerWins(), s.opponent < s.player);
    if (player == rival) {
      ++ties;
      EXPECT_EQ(s.opponent, rival + 1);
      EXPECT_FALSE(s.PlayerWins());
    }
  }
  // Without any tie the branch above would have checked nothing.
  EXPECT_GT(ties, 50) << "the draws should tie now and then";
}

TEST(ScoreDraw, ABonusOf15BeatsTheTwoLowerBandsAndOf30EveryRival) {
  struct Case {
    int bonus;
    int lowestLoss;  // a rival below this never wins
  };
  // With 15 the player has at least 66, so rivals up to 65 lose; with 30 the player has at least
  // 81, above the rival's highest 80, so each draw is won.
  for (const Case& c : {Case{15, 66}, Case{30, 81}}) {
    SCOPED_TRACE(c.bonus);
    engine::Random random(99);
    int wins = 0;
    for (int i = 0; i < 10000; ++i) {
      const draw::Scores s = draw::Draw(c.bonus, random);
      EXPECT_GE(s.player, 51 + c.bonus);
      if (!s.PlayerWins()) {
        EXPECT_GE(s.opponent, c.lowestLoss) << "lost to " << s.opponent;
      }
      wins += s.PlayerWins();
    }
    if (c.bonus >= 30) {
      EXPECT_EQ(wins, 10000);
    }
  }
}

// A world stepped by hand at 60 frames a second.
struct Clocked {
  engine::World world;
  double clock = 0;
  Clocked() { engine::TweenManager::Install(world); }
  void Run(double seconds) {
    // StepFrame is given the running total, so successive calls continue on one clock. The 0.5
    // rounds to whole frames; a product just under 1 would otherwise be cut to no frame at all.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) world.StepFrame(clock += 1.0 / 60);
  }
};

TEST(ScorePlate, CountsOneStepAtATimeAndLandsOnItsScoreJustUnderTheTime) {
  Clocked c;
  engine::Node* plate = c.world.CreateRoot("plate");
  auto* p = plate->AddComponent<CoreUI::BattlePointUIController>();
  p->pointTxt = plate->AddChild("pointTxt")->AddComponent<engine::Text>();
  c.world.StepFrame(c.clock += 1.0 / 60);
  p->SetPoint(0);
  p->StartChangingPoint(true, 3.25f, 0, 57);
  int last = 0, steps = 0;
  for (int i = 0; i < 186; ++i) {  // 3.1 s
    c.Run(1.0 / 60);
    const int shown = std::stoi(p->pointTxt->text());
    ASSERT_GE(shown, last);
    ASSERT_LE(shown - last, 1) << "one step at a time";
    steps += shown != last;
    last = shown;
  }
  EXPECT_LT(last, 57) << "not there before its time";
  // As each change is by one, steps equals last here, which puts the plate between 41 and 56 after
  // 3.1 s. The nine frames below complete the 3.25 s.
  EXPECT_GT(steps, 40);
  c.Run(0.15);
  EXPECT_EQ(p->pointTxt->text(), "57");
  EXPECT_TRUE(p->isPlayer);

  // From = to: nothing new is shown.
  p->pointTxt->SetText("5");
  p->StartChangingPoint(false, 3.25f, 7, 7);
  c.Run(1.0);
  EXPECT_EQ(p->pointTxt->text(), "5");
}

TEST(BattleNames, ANameOfNCharactersIsCompleteAfter066Plus015TimesN) {
  for (const std::string name : {"Ann", "Ines Costa", ""}) {
    SCOPED_TRACE(name);
    Clocked c;
    engine::Node* root = c.world.CreateRoot("info");
    // Kept inactive while the text is assigned, so the controller is first activated with that
    // field in place.
    root->SetActive(false);
    auto* info = root->AddComponent<CoreUI::BattleInfoUIController>();
    info->playerNameTxt = root->AddChild("playerNameTxt")->AddComponent<engine::Text>();
    root->SetActive(true);
    c.Run(1.0 / 60);
    info->playerNameTxt->SetText("old");
    info->ShowPlayerName(name);
    const double done = CoreUI::BattleInfoUIController::NameTypingSeconds(name.size());
    c.Run(done - 0.1);
    // An empty name is left out, since clearing the old text may already produce it.
    if (!name.empty()) {
      EXPECT_NE(info->playerNameTxt->text(), name) << "not complete before its time";
    }
    c.Run(0.2);
    EXPECT_EQ(info->playerNameTxt->text(), name);
  }
}

}  // namespace

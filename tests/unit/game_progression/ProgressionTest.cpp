// The progress track's derived values, the record's track flags, the packaged progression
// document and the ranking's made-up rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/storage/Preferences.h"
#include "game/system/DataBaseManager.h"
#include "game/system/ProgressionContent.h"
#include "game/ui/popup/daily_bonus/DailyBonusPopupController.h"
#include "game/ui/popup/ranking/RankingPopupController.h"
#include "game/ui/screen/leaderboard/LeaderboardProgress.h"
#include "game/ui/screen/leaderboard/MoveInAnArcEffect.h"

namespace {

using DataCore::LeaderboardData;

std::vector<LeaderboardData> Steps(std::initializer_list<int> hearts) {
  std::vector<LeaderboardData> out;
  int id = 1;
  for (int h : hearts) {
    LeaderboardData d;
    d.id = id++;
    d.heart = h;
    d.coin = 100 * d.id;
    d.items = {"09_Dress_Step" + std::to_string(d.id)};
    out.push_back(d);
  }
  return out;
}

TEST(Track, CurrentStepSnapIndexAndUpperShareOnTheEdges) {
  struct Row {
    const char* what;
    std::vector<LeaderboardData> steps;
    int hearts;
    int current, snap;
    float upper;  // share shown above the current step (not shown when hearts equal it)
  };
  const std::vector<Row> rows = {
      // Zero hearts with a first step at 100: nothing reached; the first step is the third
      // cell from the top (data index count - 0 - 3).
      {"zero hearts", Steps({100, 300, 600, 1000, 1500}), 0, -1, 2, 0},
      {"one below the first", Steps({100, 300, 600, 1000, 1500}), 99, -1, 2, 0},
      // Hearts exactly at a step: that step is reached and the snap stops there.
      {"equal to a step", Steps({100, 300, 600, 1000, 1500}), 300, 1, 1, 0},
      {"between steps", Steps({100, 300, 600, 1000, 1500}), 450, 1, 1, 0.5f},
      // Above the last step: the last one is current, the share is the fixed one.
      {"above the last", Steps({100, 300, 600, 1000, 1500}), 9999, 4, 0, 0.64f},
      {"short track snaps to the top", Steps({100, 300}), 150, 0, 0, 0.25f},
      {"steps from zero", Steps({0, 100, 300}), 150, 1, 0, 0.25f},
      {"empty track", {}, 500, -1, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CoreUI::Track::CurrentIndex(r.hearts, r.steps), r.current) << r.what;
    EXPECT_EQ(CoreUI::Track::SnapDataIndex(r.hearts, r.steps), r.snap) << r.what;
    if (r.current >= 0)
      EXPECT_FLOAT_EQ(CoreUI::Track::UpperShare(r.hearts, r.current, r.steps, 0.64f), r.upper) << r.what;
  }
  // During the unlock animation the last step fills to its own share.
  EXPECT_FLOAT_EQ(CoreUI::Track::UpperShare(9999, 4, Steps({100, 300, 600, 1000, 1500}), 0.45f), 0.45f);
}

struct RecordTrack : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<engine::Preferences> prefs;
  std::unique_ptr<DataCore::DataBaseManager> db;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pastelia-progression-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    prefs = engine::Preferences::Open(dir.string());
    ASSERT_TRUE(prefs);
    db = std::make_unique<DataCore::DataBaseManager>(prefs.get());
    db->lstLeaderboard = Steps({100, 300, 600});
  }
  void TearDown() override {
    db.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
};

// The badge: a reached step still unclaimed shows it; a step the hearts sit on exactly counts
// only while unclaimed; the walk stops at the first step above the hearts.
TEST_F(RecordTrack, ProgressBadgeFollowsReachedUnclaimedSteps) {
  struct Row {
    int hearts;
    std::vector<int> claimed;
    bool badge;
  };
  const std::vector<Row> rows = {
      {0, {}, false},        {99, {}, false},       {100, {}, true},   {100, {1}, false},
      {150, {1}, false},     {300, {1}, true},      {300, {1, 2}, false}, {700, {1, 2}, true},
      {700, {1, 2, 3}, false}, {700, {2, 3}, true},
  };
  for (const Row& r : rows) {
    RecordTrack::TearDown();
    RecordTrack::SetUp();
    ASSERT_TRUE(db->SetUserHeart(r.hearts));
    for (int id : r.claimed) ASSERT_TRUE(db->SetUnlockedLeaderboard(id));
    EXPECT_EQ(db->CanShowProgressNoti(), r.badge) << r.hearts << " hearts, " << r.claimed.size() << " claimed";
  }
}

// Flags are only ever set: storing fewer hearts (a restored or edited store) clears neither the
// claimed flags nor the unlocked items of steps once reached.
TEST_F(RecordTrack, ClaimedFlagsAndUnlockedItemsAreNeverCleared) {
  ASSERT_TRUE(db->SetUserHeart(300));
  EXPECT_TRUE(db->GetUnlockedItemUI("09_Dress_Step1"));
  EXPECT_TRUE(db->GetUnlockedItemUI("09_Dress_Step2"));
  EXPECT_FALSE(db->GetUnlockedItemUI("09_Dress_Step3"));
  ASSERT_TRUE(db->SetUnlockedLeaderboard(2));
  ASSERT_TRUE(db->SetUserHeart(0));
  db->CheckUnlockedLeaderboard();
  EXPECT_TRUE(db->GetUnlockedLeaderboard(2));
  EXPECT_TRUE(db->GetUnlockedItemUI("09_Dress_Step1"));
  EXPECT_TRUE(db->GetUnlockedItemUI("09_Dress_Step2"));
}

TEST(ProgressionContent, ReadsTheDocumentAndRefusesBadOnes) {
  const std::string good = R"({"leaderboard": [
      {"id": 1, "heart": 500, "coin": 200, "targetBg": 1, "fullItems": "BASE", "items": ["02_Hair_SpaceBuns"]},
      {"id": 2, "heart": 900, "coin": 300, "targetBg": 2, "fullItems": "BASE", "items": []}],
    "daily": ["a", "b", "c", "d", "e", "f", "g"], "newItems": ["02_Hair_SpaceBuns"]})";
  DataCore::ProgressionContent c;
  std::string why;
  ASSERT_TRUE(DataCore::ProgressionContent::Parse(good, &c, &why)) << why;
  ASSERT_EQ(c.leaderboard.size(), 2u);
  EXPECT_EQ(c.leaderboard[1].heart, 900);
  EXPECT_EQ(c.daily.size(), 7u);
  EXPECT_EQ(c.newItems.size(), 1u);
  struct Row {
    const char* what;
    std::string text;
  };
  for (const Row& r : {Row{"not JSON", "{"}, Row{"no track", R"({"daily": []})"},
                       Row{"a text for a number", R"({"leaderboard": [{"id": "1", "heart": 5, "coin": 1, "targetBg": 1,
                           "fullItems": "", "items": []}], "daily": []})"},
                       Row{"descending hearts", R"({"leaderboard": [
                           {"id": 1, "heart": 500, "coin": 1, "targetBg": 1, "fullItems": "", "items": []},
                           {"id": 2, "heart": 400, "coin": 1, "targetBg": 1, "fullItems": "", "items": []}], "daily": []})"}}) {
    DataCore::ProgressionContent kept = c;
    EXPECT_FALSE(DataCore::ProgressionContent::Parse(r.text, &kept, &why)) << r.what;
    EXPECT_EQ(kept.leaderboard.size(), 2u) << r.what << ": a refused document changes nothing";
  }
}

// The made-up rows of one opening: the podium and the rows around the stored rank.
TEST(Ranking, RowsAroundTheStoredRank) {
  std::string names;
  for (int i = 0; i < 40; ++i) names += "  Name" + std::to_string(i) + "\t\n";
  struct Row {
    int rank;
    std::vector<int> top;      // ranks on the podium
    std::vector<int> rows;     // ranks in the list
    int minePodium, mineRow;   // where the player is (-1: not there)
  };
  const int T = 3, O = 5;
  const std::vector<Row> rows = {
      {1, {1, 2, 3}, {4, 5, 6, 7, 8}, 0, -1},
      {3, {1, 2, 3}, {4, 5, 6, 7, 8}, 2, -1},
      {T + 1, {1, 2, 3}, {4, 5, 6, 7, 8}, -1, 0},
      {T + 2, {1, 2, 3}, {4, 5, 6, 7, 8}, -1, 1},
      {220000, {1, 2, 3}, {219998, 219999, 220000, 220001, 220002}, -1, 2},
  };
  for (const Row& r : rows) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      engine::Random random(seed);
      const CoreUI::RankingDraw d = CoreUI::DrawRanking(r.rank, T, O, names, 9, "Me", random);
      ASSERT_EQ(d.top.size(), 3u);
      ASSERT_EQ(d.rows.size(), 5u);
      std::set<std::string> seen;
      for (int i = 0; i < T; ++i) {
        EXPECT_EQ(d.top[i].rank, r.top[i]) << r.rank;
        EXPECT_EQ(d.top[i].isMine, i == r.minePodium) << r.rank;
        if (!d.top[i].isMine) EXPECT_TRUE(seen.insert(d.top[i].name).second) << "repeated name " << d.top[i].name;
        else EXPECT_EQ(d.top[i].name, "Me");
      }
      for (int i = 0; i < O; ++i) {
        EXPECT_EQ(d.rows[i].rank, r.rows[i]) << r.rank;
        EXPECT_EQ(d.rows[i].isMine, i == r.mineRow) << r.rank;
        if (d.rows[i].isMine) {
          EXPECT_EQ(d.rows[i].flag, -1);
          continue;
        }
        EXPECT_TRUE(seen.insert(d.rows[i].name).second) << "repeated name " << d.rows[i].name;
        EXPECT_EQ(d.rows[i].name.find_first_of(" \t\n"), std::string::npos) << "untrimmed " << d.rows[i].name;
        EXPECT_GE(d.rows[i].flag, 0);
        EXPECT_LT(d.rows[i].flag, 9);
      }
    }
  }
}

TEST(Ranking, AShortNameListStillFillsEveryRow) {
  engine::Random random(3);
  const CoreUI::RankingDraw d = CoreUI::DrawRanking(220000, 3, 5, "Ann\nBea", 9, "Me", random);
  for (const auto& e : d.top) EXPECT_FALSE(e.name.empty());
  for (const auto& e : d.rows) EXPECT_FALSE(e.name.empty());
}

TEST(DailyBonus, DayTitles) {
  struct Row {
    int day;
    const char* title;
  };
  for (Row r : {Row{1, "1st day"}, Row{2, "2nd day"}, Row{3, "3rd day"}, Row{4, "4th day"}, Row{7, "7th day"}})
    EXPECT_EQ(CoreUI::DailyBonusItem::GetTitle(r.day), r.title);
}

TEST(CoinFlyOut, TimingsFromDistanceAndCoins) {
  EXPECT_FLOAT_EQ(CoreUI::MoveInAnArcEffect::FlightSeconds({0, 0}, {0, 0}), 0.0f);
  EXPECT_FLOAT_EQ(CoreUI::MoveInAnArcEffect::FlightSeconds({0, 0}, {300, 400}), 0.5f);
  EXPECT_FLOAT_EQ(CoreUI::MoveInAnArcEffect::CountSeconds(1), 0.0f);
  EXPECT_FLOAT_EQ(CoreUI::MoveInAnArcEffect::CountSeconds(15), 1.4f);
}

}  // namespace

// The player record over a real preference store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/storage/Preferences.h"
#include "game/system/DataBaseManager.h"

namespace {

using DataCore::DataBaseManager;
using DataCore::Date;

// Runs the player record against a real preference store opened in a temporary directory. Each
// fixture test starts with an empty directory, a store on it and a manager that holds a raw
// pointer to that store. Tests often write through one of the two objects and read through the
// other, which pins the key names and lets them plant values that the setters would not produce.
// The failed-write test also forks a child process that works on its own copy of the fixture. The
// calendar test calls static functions and needs no store.
struct RecordTest : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<engine::Preferences> prefs;
  std::unique_ptr<DataBaseManager> db;
  void SetUp() override {
    // The test's name is part of the path, so different tests of this fixture running in parallel
    // processes do not share a store.
    dir = std::filesystem::temp_directory_path() /
          ("pastelia-record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown leaves its directory behind, and old values in it would
    // break the checks on defaults.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    prefs = engine::Preferences::Open(dir.string());
    ASSERT_TRUE(prefs);
    db = std::make_unique<DataBaseManager>(prefs.get());
  }
  void TearDown() override {
    // The manager holds a raw pointer to the store, so it goes first; the store then closes before
    // its files are deleted.
    db.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
};

// Nothing has been written yet, so each expected value is the getter's own fallback for an absent
// key.
TEST_F(RecordTest, FreshInstallDefaults) {
  EXPECT_EQ(db->GetMoney(), 0);
  EXPECT_EQ(db->GetUserHeart(), 0);
  EXPECT_EQ(db->GetFurnitureKeys(), 0);
  EXPECT_EQ(db->GetSoundStatus(), 1);
  EXPECT_EQ(db->GetMusicStatus(), 1);
  EXPECT_EQ(db->GetUserRank(), 220000);
  EXPECT_EQ(db->GetDisplayName(), "You");
  EXPECT_EQ(db->GetAvatarId(), 1);
  EXPECT_EQ(db->GetAmountShuffleCharacter(), 3);
  EXPECT_EQ(db->GetUnlockedFurnitureRoomId(), 1);
  EXPECT_EQ(db->GetCurrentFurnitureRoomId(), 1);
  EXPECT_EQ(db->GetChoosedOutfitId(), -1);
  EXPECT_EQ(db->GetOpenDay(), 1);
  EXPECT_EQ(db->GetItemCharacter(), "");
  EXPECT_TRUE(db->GetDeleteArchivesIds().empty());
}

// Every grant's setter says whether its value reached the store. Under a store that refuses
// writes (a file-size limit of zero, as a full disk behaves) each returns false and the value
// read stays the stored one, so a caller can refuse the grant; once writes work they succeed.
TEST_F(RecordTest, SettersReportAWriteThatFailed) {
  // Both functions take the manager as an argument and keep no state, so one table serves the
  // child, where writes fail, and the parent, where they succeed.
  struct Row {
    const char* name;
    std::function<bool(DataBaseManager&)> set;
    std::function<bool(const DataBaseManager&)> isStored;  // the value `set` writes is read back
  };
  const std::vector<Row> rows = {
      {"money", [](DataBaseManager& d) { return d.SetMoney(700); }, [](auto& d) { return d.GetMoney() == 700; }},
      {"hearts", [](DataBaseManager& d) { return d.SetUserHeart(40); }, [](auto& d) { return d.GetUserHeart() == 40; }},
      {"unlocked item", [](DataBaseManager& d) { return d.SetUnlockedItemUI("05_Eyes_CatEye"); },
       [](auto& d) { return d.GetUnlockedItemUI("05_Eyes_CatEye"); }},
      {"unlocked pose", [](DataBaseManager& d) { return d.SetUnlockedPose(4); },
       [](auto& d) { return d.GetUnlockedPose(4); }},
      {"shuffles left", [](DataBaseManager& d) { return d.SetAmountShuffleCharacter(2); },
       [](auto& d) { return d.GetAmountShuffleCharacter() == 2; }},
      {"avatar", [](DataBaseManager& d) { return d.SetAvatarId(6); }, [](auto& d) { return d.GetAvatarId() == 6; }},
      {"name", [](DataBaseManager& d) { return d.SetDisplayName("Mia"); },
       [](auto& d) { return d.GetDisplayName() == "Mia"; }},
      {"daily bonus", [](DataBaseManager& d) { return d.SetDailyBonusReceived(2); },
       [](auto& d) { return d.GetDailyBonusReceived(2); }},
      {"furniture keys", [](DataBaseManager& d) { return d.SetFurnitureKeys(3); },
       [](auto& d) { return d.GetFurnitureKeys() == 3; }},
      {"purchase in one write",
       [](DataBaseManager& d) {
         // The && stops at the first setter that fails, and its result becomes the result of the
         // whole group.
         return d.InOneWrite([&] { return d.SetMoney(100) && d.SetUnlockedItemUI("02_Hair_Bob"); });
       },
       [](auto& d) { return d.GetMoney() == 100 && d.GetUnlockedItemUI("02_Hair_Bob"); }},
  };
  // No row writes 1000, so the child can tell at the end that the stored amount is still the one
  // read.
  ASSERT_TRUE(db->SetMoney(1000));
  ASSERT_TRUE(prefs->Checkpoint());  // the log is empty, so a limit of zero refuses any write
  // The size limit and the ignored signal apply to a whole process, so a child takes them on and
  // the test runner keeps writing normally.
  const pid_t child = fork();
  if (child == 0) {
    // The default action of SIGXFSZ ends the process; with it ignored, the write returns an error
    // that the setter can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, RLIM_INFINITY};
    // _exit skips the fixture's TearDown, which would delete the directory the parent still uses,
    // and keeps the child from running the remaining tests.
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(2);
    for (size_t i = 0; i < rows.size(); ++i) {
      // The exit code is the child's only report: 10 + i for a false success and 40 + i for a
      // wrong read. The two ranges stay apart for up to 30 rows.
      if (rows[i].set(*db)) _exit(10 + static_cast<int>(i));       // claimed a write that failed
      if (rows[i].isStored(*db)) _exit(40 + static_cast<int>(i));  // reads what is not stored
    }
    if (db->GetMoney() != 1000) _exit(3);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // An exit code exists only if the child ended by itself, so a death by signal has to stop the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  // Turns the code back into a row: 13 is rows[3], "unlocked pose", and 42 is rows[2], "unlocked
  // item". Codes 2 and 3 belong to no row and print "set-up".
  EXPECT_EQ(code, 0) << (code >= 10 && code < 10 + static_cast<int>(rows.size()) ? rows[code - 10].name
                         : code >= 40 && code < 40 + static_cast<int>(rows.size()) ? rows[code - 40].name
                                                                                   : "set-up");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.set(*db));
    EXPECT_TRUE(row.isStored(*db));
  }
}

TEST_F(RecordTest, KeysAreStoredUnderTheirExactNames) {
  db->SetMoney(750);
  db->SetUnlockedPose(3);
  db->SetArchivesBackgroundId(4, 9);
  db->SetChoosedFurnitureItemId(2, 5, 1);
  db->SetUnlockedItemUI("02_Hair_Bob");
  db->SetDailyBonusReceived(0);
  db->SetShowedDailyBosnus({2024, 3, 5});
  struct Row {
    const char* key;
    int value;
  };
  // The key patterns are not uniform: the item key has no separator before the item's name, and
  // the daily bonus key runs straight into the day, giving "...KELDA7QX5_3_2024". Values already
  // saved are found only under these exact spellings.
  for (Row r : {Row{"PLAYER_MONEY_KELDA7QX", 750}, Row{"UNLOCKED_POSE_KELDA7QX_3", 1}, Row{"ARCHIVES_BG_ID_KELDA7QX_4", 9},
                Row{"CHOOSED_FURNITURE_ITEM_ID_KELDA7QX_2_5", 1}, Row{"UNLOCKED_ITEM_UI02_Hair_Bob", 1},
                Row{"DAILYBONUS_RECEIVED_KELDA7QX_0", 1}, Row{"SHOWED_DAILY_BONUS_KELDA7QX5_3_2024", 1}}) {
    // No row stores -999, so a missing key cannot pass for a stored value.
    EXPECT_EQ(prefs->GetInt(r.key, -999), r.value) << r.key;
  }
}

TEST_F(RecordTest, ArchiveNamesAndDeleteLists) {
  EXPECT_EQ(db->GetArchiveName(7), "PLAYER 07");
  EXPECT_EQ(db->GetArchiveName(12), "PLAYER 12");
  db->SetDeleteArchivesId(3);
  db->SetDeleteArchivesId(7);
  // The list is appended to without removing duplicates, so the second 3 stays, in order of
  // arrival.
  db->SetDeleteArchivesId(3);
  EXPECT_EQ(prefs->GetString("DELETE_ARCHIVES_ID_KELDA7QX", ""), "3_7_3");
  EXPECT_EQ(db->GetDeleteArchivesIds(), (std::vector<int>{3, 7, 3}));
  prefs->SetString("DELETE_ARCHIVES_ID_KELDA7QX", "3_x_9");
  EXPECT_EQ(db->GetDeleteArchivesIds(), (std::vector<int>{3, 9})) << "a damaged entry is skipped, not fatal";
}

// The count of saved looks is an id range the gallery walks: a damaged count (past any real
// gallery, or below zero) falls back to the highest look with a record, never a walk of
// billions of ids or an id that overflows on the next save.
TEST_F(RecordTest, ADamagedCountOfSavedLooksFallsBackToTheLooksOnRecord) {
  // A count within the ceiling is believed even when fewer looks are on record, so 7 stays 7. The
  // fallback is the highest id, not the number of records: {1, 2, 5} gives 5.
  struct Case {
    const char* what;
    int stored;
    std::vector<int> records;  // ids with a stored outfit
    int want;
  };
  const Case cases[] = {
      {"a plain count", 7, {1, 2, 3}, 7},
      {"the ceiling itself", DataBaseManager::kMaxSavedArchives, {}, DataBaseManager::kMaxSavedArchives},
      {"the largest integer", 2147483647, {1, 2, 5}, 5},
      {"just past the ceiling", DataBaseManager::kMaxSavedArchives + 1, {3}, 3},
      {"below zero", -4, {1, 2}, 2},
      {"past the ceiling, nothing on record", 1000000000, {}, 0},
  };
  for (const Case& c : cases) {
    // Records left from an earlier case would raise the fallback: look 5 would turn the expected 3
    // of the next case into 5.
    ASSERT_TRUE(prefs->DeleteAll());
    ASSERT_TRUE(db->SetAmountSavedArchives(c.stored));
    for (int id : c.records) ASSERT_TRUE(db->SetArchivesFullItem(id, "01_Body_Base"));
    EXPECT_EQ(db->GetAmountSavedArchives(), c.want) << c.what;
  }
}

TEST_F(RecordTest, LeaderboardIndexAndUnlocks) {
  db->lstLeaderboard = {{1, 0, 100, 1, "", {"02_Hair_Bob"}}, {2, 100, 200, 2, "", {"09_Dress_Gala", "14_Shoes_Heels"}},
                        {3, 300, 300, 3, "", {"18_Misc_Wings"}}};
  struct Row {
    int hearts, index;
  };
  for (Row r : {Row{0, 0}, Row{99, 0}, Row{150, 1}, Row{300, 2}, Row{100000, 2}}) {
    // The hearts go straight into the store because SetUserHeart also unlocks items; 100000 set
    // that way would unlock the wings that must still be locked at the end.
    prefs->SetInt("USER_HEART_KELDA7QX", r.hearts);
    EXPECT_EQ(db->GetLeaderboardUserIndex(), r.index) << r.hearts;
  }
  // The index is that of the last step whose heart value is reached. With the first step raised to
  // 100, 99 hearts reach none, hence -1.
  db->lstLeaderboard[0].heart = 100;
  prefs->SetInt("USER_HEART_KELDA7QX", 99);
  EXPECT_EQ(db->GetLeaderboardUserIndex(), -1);

  db->SetUserHeart(150);  // reaches steps 1 and 2, not 3
  EXPECT_TRUE(db->GetUnlockedItemUI("02_Hair_Bob"));
  EXPECT_TRUE(db->GetUnlockedItemUI("09_Dress_Gala"));
  EXPECT_TRUE(db->GetUnlockedItemUI("14_Shoes_Heels"));
  EXPECT_FALSE(db->GetUnlockedItemUI("18_Misc_Wings"));
}

TEST_F(RecordTest, UpRankStaysWithinItsBounds) {
  engine::Random r(3);
  for (int i = 0; i < 200; ++i) {
    // Reset on each pass so that every draw starts from 1500: the smallest gain, 1000, leaves rank
    // 500, and gains of 1500 or more must stop at 1.
    prefs->SetInt("USER_RANK_KELDA7QX", 1500);
    db->UpRank(1000, 2000, r);
    const int rank = db->GetUserRank();
    ASSERT_GE(rank, 1);
    ASSERT_LE(rank, 500);
  }
  prefs->SetInt("USER_RANK_KELDA7QX", 1);
  db->UpRank(1000, 2000, r);
  EXPECT_EQ(db->GetUserRank(), 1);
  prefs->SetInt("USER_RANK_KELDA7QX", 3000);
  db->UpRank(4000, 5000, r);
  EXPECT_EQ(db->GetUserRank(), 1) << "a win from rank 3000 reaches the top, not below it";
  prefs->SetInt("USER_RANK_KELDA7QX", 220000);
  db->UpRank(4000, 5000, r);
  // The lower gain can be drawn but the upper one cannot: ranks from 215001 to 216000 pass, while
  // 215000 would fail.
  EXPECT_GT(db->GetUserRank(), 220000 - 5000);
  EXPECT_LE(db->GetUserRank(), 220000 - 4000);
}

TEST(Calendar, DateStringsAndComparison) {
  EXPECT_EQ(DataBaseManager::ConvertDateTimeToSring({2024, 3, 5}), "5_3_2024");
  EXPECT_EQ(DataBaseManager::ConvertDateTimeToSring({2024, 12, 25}), "25_12_2024");
  Date d;
  ASSERT_TRUE(DataBaseManager::ConvertStringToDateTime("25_12_2024", &d));
  EXPECT_EQ(d, (Date{2024, 12, 25}));
  // In order: empty, too few parts, no numbers, too many parts, day and month out of range, and an
  // empty middle part.
  for (const char* bad : {"", "1_2", "a_b_c", "1_2_3_4", "32_1_2024", "1_13_2024", "1__2024"})
    EXPECT_FALSE(DataBaseManager::ConvertStringToDateTime(bad, &d)) << bad;
  // The year outweighs month and day, so 31 December comes before 1 January of the next year. Days
  // compare as numbers: 10 is after 9, though as text it would sort before it.
  EXPECT_EQ(DataBaseManager::CompareDateTime({2024, 12, 31}, {2025, 1, 1}), -1);
  EXPECT_EQ(DataBaseManager::CompareDateTime({2024, 3, 10}, {2024, 3, 9}), 1);
  EXPECT_EQ(DataBaseManager::CompareDateTime({2024, 3, 9}, {2024, 3, 9}), 0);
  EXPECT_EQ(Date::FromUtcSeconds(1709596800), (Date{2024, 3, 5}));  // 2024-03-05T00:00:00Z
}

TEST_F(RecordTest, OpenDaysCountOncePerLaterDay) {
  int requests = 0;
  db->onNewDayCounted = [&] { ++requests; };
  // The first date on record fires the callback although the count stays at its default of 1, so
  // both stand at 1 here and at 3 in the end.
  db->CheckCurrentOpenDay({2024, 3, 1});
  EXPECT_EQ(db->GetOpenDay(), 1);
  EXPECT_EQ(prefs->GetString("OPEN_DAY_KELDA7QX_DATE", ""), "1_3_2024");
  db->CheckCurrentOpenDay({2024, 3, 1});  // same day again
  db->CheckCurrentOpenDay({2024, 2, 20});  // clock set back
  EXPECT_EQ(db->GetOpenDay(), 1);
  EXPECT_EQ(requests, 1);
  db->CheckCurrentOpenDay({2024, 3, 2});
  // A gap of a week adds one day, not seven, taking the count from 2 to 3.
  db->CheckCurrentOpenDay({2024, 3, 9});
  EXPECT_EQ(db->GetOpenDay(), 3);
  EXPECT_EQ(requests, 3);
}

}  // namespace

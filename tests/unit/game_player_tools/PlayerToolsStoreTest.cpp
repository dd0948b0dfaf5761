// Favourites and shuffle locks in the store: they survive a restart, a hand-damaged value reads
// as what it still holds, and keys that would break the list are refused.
#include <gtest/gtest.h>

#include "engine/storage/Preferences.h"
#include "game/system/PlayerTools.h"
#include "tests/support/TempFiles.h"

namespace {

using SimpleDoll::PlayerTools;

// Writes favourites and shuffle locks through PlayerTools into a Preferences store in a temporary
// folder and reads them back, through a reopened store or from values planted by hand. PlayerTools
// works on a plain pointer to the store, so the store has to outlive it.
TEST(PlayerToolsStore, FavouritesAndLocksSurviveARestart) {
  testsupport::TempDir dir;
  {
    // The inner block ends both objects before the folder is opened again, tools first because it
    // was declared last. What the second pair reads must therefore come from the folder.
    auto store = engine::Preferences::Open(dir.path());
    PlayerTools tools(store.get());
    EXPECT_TRUE(tools.SetFavourite("02_Hair_LongWaves", true));
    EXPECT_TRUE(tools.SetFavourite("09_Dress_Sundress", true));
    EXPECT_TRUE(tools.SetFavourite("02_Hair_LongWaves", false));
    EXPECT_TRUE(tools.SetShuffleLock(2, true));
    EXPECT_TRUE(tools.SetShuffleLock(14, true));
  }
  auto store = engine::Preferences::Open(dir.path());
  PlayerTools tools(store.get());
  EXPECT_EQ(tools.Favourites(), (std::set<std::string>{"09_Dress_Sundress"}));
  EXPECT_TRUE(tools.IsFavourite("09_Dress_Sundress"));
  EXPECT_EQ(tools.ShuffleLocks(), (std::set<int>{2, 14}));
  EXPECT_FALSE(store->HasKey("favourites")) << "the tools keep to their own keys";
}

TEST(PlayerToolsStore, DamagedValuesReadAsWhatTheyStillHold) {
  testsupport::TempDir dir;
  auto store = engine::Preferences::Open(dir.path());
  store->SetString(PlayerTools::kFavouritesKey, ",,02_Hair_Bob,,");
  // Only 3 and 14 are whole numbers within the range of categories; x and 2.5 are not whole
  // numbers, and 99 and -1 lie outside it.
  store->SetString(PlayerTools::kShuffleLocksKey, "x,3,99,-1,14,2.5");
  PlayerTools tools(store.get());
  EXPECT_EQ(tools.Favourites(), (std::set<std::string>{"02_Hair_Bob"}));
  EXPECT_EQ(tools.ShuffleLocks(), (std::set<int>{3, 14}));
  // Commas separate the stored keys, so this one would read back as two favourites, a and b.
  EXPECT_FALSE(tools.SetFavourite("a,b", true));
  EXPECT_FALSE(tools.SetFavourite("", true));
  EXPECT_FALSE(tools.SetShuffleLock(0, true));
  EXPECT_EQ(tools.Favourites(), (std::set<std::string>{"02_Hair_Bob"}));

  PlayerTools none(nullptr);
  EXPECT_FALSE(none.SetFavourite("02_Hair_Bob", true)) << "no store: the caller is told";
  EXPECT_TRUE(none.Favourites().empty());
}

}  // namespace

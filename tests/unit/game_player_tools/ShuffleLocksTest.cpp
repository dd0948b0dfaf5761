// Shuffles with locked categories on the packaged catalog: locked entries stay as they were,
// and the garments a locked one excludes come off.
#include <gtest/gtest.h>

#include "PackagedCatalog.h"
#include "engine/core/Random.h"
#include "game/character/OutfitRules.h"

namespace {

using namespace SimpleDoll;
namespace R = SimpleDoll::OutfitRules;

using ShuffleLocksTest = testsupport::PackagedCatalog;

// Draws a shuffle with RandomOutfit, then lets KeepLocked rewrite it in place from the look worn
// before and a set of locked categories. The tests compare single entries of the result with that
// earlier look. The fixture is the packaged catalog itself, so the tests are skipped when it is
// absent.
TEST_F(ShuffleLocksTest, ThreeShufflesWithHairAndShoesLockedKeepThem) {
  engine::Random r(11);
  Outfit look = R::DefaultOutfit();
  look[1] = "02_Hair/Ponytail";
  look[13] = "14_Shoes/Sandals";
  look[19] = "20_HairUpColor/Blonde_L";
  look[20] = "21_HairDownColor/Blonde_R";
  int changed = 0;
  for (int i = 0; i < 3; ++i) {
    auto shuffled = R::RandomOutfit(r);
    ASSERT_TRUE(shuffled);
    // Locks are category numbers, one above the outfit index: 2 is index 1 and 14 is index 13.
    // Neither 20 nor 21 is listed, yet indices 19 and 20 must hold as well, so the hair locks have
    // to carry those colours along.
    R::KeepLocked(look, *shuffled, {2, 3, 14});
    EXPECT_EQ((*shuffled)[1], "02_Hair/Ponytail");
    EXPECT_EQ((*shuffled)[13], "14_Shoes/Sandals");
    EXPECT_EQ((*shuffled)[19], "20_HairUpColor/Blonde_L");
    EXPECT_EQ((*shuffled)[20], "21_HairDownColor/Blonde_R");
    changed += (*shuffled)[9] != look[9] || (*shuffled)[6] != look[6];
    // The result becomes the look before the next shuffle, so a locked entry lost in one round
    // would stay lost and fail the later ones too.
    look = *shuffled;
  }
  EXPECT_GT(changed, 0) << "what is not locked still shuffles";
}

TEST_F(ShuffleLocksTest, ALockedGarmentTakesOffWhatCannotBeWornWithIt) {
  const struct {
    const char* name;
    std::vector<std::pair<int, const char*>> worn;  // index -> entry before the shuffle
    std::set<int> locked;
    std::vector<int> bare;  // indices that must be BASE after
    std::vector<int> kept;  // indices equal to before
  } cases[] = {
      {"a locked dress clears the tops and bottoms", {{8, "09_Dress/Sundress"}}, {9}, {9, 10, 11, 12}, {8}},
      {"a locked skirt clears pants", {{11, "12_Skirt/Pleated"}}, {12}, {8, 12}, {11}},
      {"locked pants clear a skirt", {{12, "13_Pants/Jeans"}}, {13}, {8, 11}, {12}},
      {"a locked empty jacket stays empty", {{10, "BASE"}}, {11}, {10}, {}},
  };
  engine::Random r(5);
  for (const auto& c : cases) {
    Outfit before = R::DefaultOutfit();
    for (auto [i, e] : c.worn) before[static_cast<size_t>(i)] = e;
    for (int round = 0; round < 20; ++round) {
      auto shuffled = R::RandomOutfit(r);
      ASSERT_TRUE(shuffled);
      // A plain draw might seldom hold the garments that clash with the locked one, so they are
      // forced in: a dress on odd rounds, a skirt on every third. Rounds 3, 9 and 15 get both, and
      // rounds such as 2 and 4 keep the draw as it is.
      if (round % 2) (*shuffled)[8] = "09_Dress/Sundress";  // as if the shuffle had drawn a dress
      if (round % 3 == 0) (*shuffled)[11] = "12_Skirt/Pleated";
      R::KeepLocked(before, *shuffled, c.locked);
      for (int i : c.bare) EXPECT_EQ((*shuffled)[static_cast<size_t>(i)], R::kBase) << c.name << " at " << i;
      for (int i : c.kept) EXPECT_EQ((*shuffled)[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << c.name;
    }
  }
}

TEST_F(ShuffleLocksTest, NoLocksLeaveTheShuffleAlone) {
  engine::Random r(9);
  auto shuffled = R::RandomOutfit(r);
  ASSERT_TRUE(shuffled);
  // KeepLocked changes the shuffle in place, so the copy has to be taken before the call.
  const Outfit copy = *shuffled;
  R::KeepLocked(R::DefaultOutfit(), *shuffled, {});
  EXPECT_EQ(*shuffled, copy);
}

}  // namespace

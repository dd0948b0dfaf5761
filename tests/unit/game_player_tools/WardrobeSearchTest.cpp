// Wardrobe search: the words of item names, queries across categories, and filters.
#include <gtest/gtest.h>

#include "game/character/WardrobeSearch.h"

namespace {

using namespace SimpleDoll;
namespace S = SimpleDoll::WardrobeSearch;

// Checks the search from its smallest part upwards: first how Words splits a name into lower-case
// pieces, then how Find matches a query against those pieces over a small catalog built in the
// test. No packaged data is needed.
TEST(WardrobeSearch, TheWordsOfAnItemName) {
  const struct {
    const char* name;
    std::vector<std::string> words;
  } cases[] = {
      {"LongWaves", {"long", "waves"}},     {"Blonde_L", {"blonde", "l"}}, {"Tee2", {"tee", "2"}},
      {"StripedLong", {"striped", "long"}}, {"  bow  tie ", {"bow", "tie"}}, {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(S::Words(c.name), c.words) << c.name;
}

TEST(WardrobeSearch, AQueryFindsItemsInEveryCategoryInCatalogOrder) {
  std::vector<Tool::CategoryData> catalog = {
      {"02_Hair", {{"LongWaves", "02_Hair"}, {"Bob", "02_Hair"}, {"ShortWaves", "02_Hair"}}},
      {"09_Dress", {{"WaveHem", "09_Dress"}, {"Gala", "09_Dress"}}},
      {"10_Shirt", {{"StripedLong", "10_Shirt"}, {"Tee", "10_Shirt"}}},
  };
  // Turns the found pointers into category/name texts, so one comparison covers the items, their
  // categories and their order. The default null filter keeps everything.
  const auto names = [&](const std::string& q, std::function<bool(const Tool::ItemData&)> keep = nullptr) {
    std::vector<std::string> out;
    for (const auto* i : S::Find(catalog, q, keep)) out.push_back(i->GetSkinName());
    return out;
  };
  EXPECT_EQ(names("wave"), (std::vector<std::string>{"02_Hair/LongWaves", "02_Hair/ShortWaves", "09_Dress/WaveHem"}));
  EXPECT_EQ(names("LONG"), (std::vector<std::string>{"02_Hair/LongWaves", "10_Shirt/StripedLong"}));
  // ShortWaves has no word starting with long and StripedLong none starting with waves, which
  // leaves one item.
  EXPECT_EQ(names("waves long"), (std::vector<std::string>{"02_Hair/LongWaves"})) << "every word, any order";
  EXPECT_EQ(names("aves"), std::vector<std::string>{}) << "words match from their start";
  // An empty query lets every item through, 3 + 2 + 2 = 7, and so a filter can also be used alone,
  // as below.
  EXPECT_EQ(names("").size(), 7u);
  EXPECT_EQ(names("", [](const Tool::ItemData& i) { return i.categoryName == "09_Dress"; }),
            (std::vector<std::string>{"09_Dress/WaveHem", "09_Dress/Gala"}));
}

}  // namespace

// How the gallery and the collection cut their lists into rows, and what the packaged collection
// holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/ui/screen/archives/ArchivesScreen.h"
#include "game/ui/screen/collection/CollectionScreen.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// Reduces the rows to their ids for comparison and checks on the way that each row's index is its
// position, so the table below tests the numbering too.
Rows IdsOf(const std::vector<CoreUI::ArchivesItemData>& rows) {
  Rows out;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].index, static_cast<int>(i));
    out.push_back(rows[i].ids);
  }
  return out;
}

// Ad cards stand in the same id lists as the looks, marked by these two values.
constexpr int A = CoreUI::kArchiveAdFirst, B = CoreUI::kArchiveAdSecond;

TEST(ArchiveRows, NewestFirstInPairsWithTheAdCardsInTheirPlaces) {
  struct Case {
    const char* what;
    int amount;
    std::vector<int> deleted;
    bool ads;
    Rows want;
  };
  // The looks run from newest to oldest, with the ad cards at places 2 and 6 counted from 0, and
  // the result is cut into pairs. Five looks give 5, 4, A, 3, 2, 1, B. A card goes in only when
  // enough entries come before it: four looks and the first card make five entries, too few for
  // the second. Even an empty gallery yields one row.
  const Case cases[] = {
      {"no looks: one empty row", 0, {}, true, {{}}},
      {"one look: no ad card even with ads on", 1, {}, true, {{1}}},
      {"two looks: the ad card opens the second row", 2, {}, true, {{2, 1}, {A}}},
      {"three looks", 3, {}, true, {{3, 2}, {A, 1}}},
      {"four looks: one ad card", 4, {}, true, {{4, 3}, {A, 2}, {1}}},
      {"five looks: both ad cards", 5, {}, true, {{5, 4}, {A, 3}, {2, 1}, {B}}},
      {"seven looks", 7, {}, true, {{7, 6}, {A, 5}, {4, 3}, {B, 2}, {1}}},
      {"deleted looks are left out", 5, {2, 4}, false, {{5, 3}, {1}}},
      {"every look deleted", 3, {1, 2, 3}, true, {{}}},
      {"ads off", 5, {}, false, {{5, 4}, {3, 2}, {1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(IdsOf(CoreUI::BuildArchiveRows(c.amount, c.deleted, c.ads)), c.want) << c.what;
}

// "hat" is on two pages, so page 0 has to merge it, and the third page has neither a title nor
// names.
std::vector<CoreUI::CollectionData> Pages() {
  return {{1, "Summer Beach", {"sun", "hat", "shell"}}, {2, "Spring", {"hat", "blossom"}}, {3, "", {}}};
}

TEST(CollectionPages, PageZeroListsEveryNameOnceSortedAndOthersTheirOwn) {
  struct Case {
    int theme;
    std::vector<std::string> names;
    std::string title;
  };
  // Page 0 is the sorted union and not an entry of the list. An unknown page such as 9 gets the
  // title "?", which keeps it apart from page 3, whose own title is empty.
  const Case cases[] = {
      {0, {"blossom", "hat", "shell", "sun"}, "ALL"},
      {1, {"sun", "hat", "shell"}, "SUMMER BEACH"},
      {2, {"hat", "blossom"}, "SPRING"},
      {3, {}, ""},
      {9, {}, "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CoreUI::CollectionNamesOf(Pages(), c.theme), c.names) << "page " << c.theme;
    EXPECT_EQ(CoreUI::CollectionTitleOf(Pages(), c.theme), c.title) << "page " << c.theme;
  }
}

TEST(CollectionPages, RowsHoldTheTemplatesCellCountAndThereIsAlwaysOne) {
  struct Case {
    size_t names;
    int perRow;
    std::vector<size_t> sizes;
  };
  // Seven names at three a row give 3, 3 and 1, so only the last row may be short. No names still
  // give one row, with nothing in it.
  const Case cases[] = {{0, 3, {0}}, {1, 3, {1}}, {3, 3, {3}}, {7, 3, {3, 3, 1}}, {4, 2, {2, 2}}};
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (size_t i = 0; i < c.names; ++i) names.push_back("n" + std::to_string(i));
    const auto rows = CoreUI::CollectionRowsOf(names, c.perRow);
    std::vector<size_t> sizes;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].index, static_cast<int>(i));
      sizes.push_back(rows[i].names.size());
    }
    EXPECT_EQ(sizes, c.sizes) << c.names << " names, " << c.perRow << " a row";
  }
}

TEST(CollectionPages, MalformedPageListsGiveWhatCanBeRead) {
  struct Case {
    const char* text;
    size_t pages;
  };
  // Bad input costs as little as possible. Text that is not a list gives no pages, a page whose id
  // is absent or not a number is dropped while its neighbours stay, and a name that is not a
  // string is left out of its page. The last case is nested far deeper than a page list ever is.
  const Case cases[] = {
      {"not json", 0},
      {"{\"id\": 1}", 0},
      {"[{\"id\": 1, \"topic\": \"A\", \"names\": [\"a\", 5, \"b\"]}]", 1},
      {"[{\"id\": \"1\", \"names\": []}, {\"topic\": \"no id\", \"names\": []}, {\"id\": 2, \"names\": []}]", 1},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CoreUI::ParseCollectionPages(c.text, "test").size(), c.pages) << c.text;
  // Looks inside the third case: the 5 is gone and the names around it keep their order.
  const auto pages = CoreUI::ParseCollectionPages(cases[2].text, "test");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].names, (std::vector<std::string>{"a", "b"}));
}

// The packaged book: 14 pages numbered 1 to 14, at least six looks on each, some looks on more
// than one page, and a picture for every look.
TEST(CollectionPages, ThePackagedBookHasFourteenPagesWithAPictureForEveryLook) {
  namespace fs = std::filesystem;
  // An environment variable, when set, takes the place of the directory compiled in.
  const fs::path data = std::getenv("PASTELIA_DATA_DIR") ? std::getenv("PASTELIA_DATA_DIR") : PASTELIA_DATA_DIR;
  std::ifstream in(data / "Collection" / "pages.json");
  if (!in) GTEST_SKIP() << "content is not part of this build";
  std::stringstream text;
  text << in.rdbuf();
  const auto pages = CoreUI::ParseCollectionPages(text.str(), "pages.json");
  ASSERT_EQ(pages.size(), 14u);
  // Counts on how many pages each look appears; the number of keys is the number of different
  // looks.
  std::map<std::string, int> seen;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].id, static_cast<int>(i) + 1);
    EXPECT_GE(pages[i].names.size(), 6u) << pages[i].topic;
    // "?" is the title for a page that was not found, so this confirms the lookup by id.
    EXPECT_NE(CoreUI::CollectionTitleOf(pages, pages[i].id), "?");
    for (const auto& n : pages[i].names) {
      ++seen[n];
      EXPECT_TRUE(fs::exists(data / "Collection" / (n + ".png"))) << n;
    }
  }
  int shared = 0;
  // The comparison adds 1 for each look that is on more than one page.
  for (const auto& [name, count] : seen) shared += count > 1;
  EXPECT_GT(shared, 0);
  // Page 0 must list a shared look once, so its length equals the number of different names and
  // not the sum over the pages.
  EXPECT_EQ(CoreUI::CollectionNamesOf(pages, 0).size(), seen.size());
}

}  // namespace

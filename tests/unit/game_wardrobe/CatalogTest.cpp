// The catalog merge: a remote catalog narrows the packaged one, never adds to it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "game/character/CategoryController.h"
#include "game/system/DataBaseManager.h"

namespace {

using SimpleDoll::CategoryController;

// Three categories is the figure the fallback tests look for: a remote text that was accepted with
// fewer leaves fewer. Waves is the one item at 500, and WithWavesCost searches for its name and
// cost spelled exactly as here.
const char* kPackaged = R"([
  {"categoryName":"02_Hair","isShow":true,"listItem":[
    {"itemName":"Bob","cost":0,"isShow":true,"isDefault":true,"categoryName":"02_Hair"},
    {"itemName":"Waves","cost":500,"isShow":true,"categoryName":"02_Hair"},
    {"itemName":"Buns","cost":900,"isShow":true,"categoryName":"02_Hair"}]},
  {"categoryName":"09_Dress","isShow":true,"listItem":[
    {"itemName":"Sun","cost":300,"isShow":true,"categoryName":"09_Dress"}]},
  {"categoryName":"12_Skirt","isShow":true,"listItem":[
    {"itemName":"Pleated","cost":0,"isShow":true,"categoryName":"12_Skirt"}]}
])";

// A catalog loaded from kPackaged beside a database on a temporary folder. The catalog is read
// through static functions, so each test builds a new controller. World is declared after prefs
// and so is destroyed first, while the database's pointer to prefs still holds.
struct CatalogTest : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<engine::Preferences> prefs;
  engine::World world;
  CategoryController* catalog = nullptr;
  DataCore::DataBaseManager* db = nullptr;
  std::vector<std::string> warnings;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pastelia-catalog-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short can leave its folder behind, and an unlock stored there would make
    // an item free in the next run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    prefs = engine::Preferences::Open(dir.string());
    DataCore::DataBaseManager::ResetInstance();
    engine::Node* root = world.CreateRoot("Main");
    db = root->AddComponent<DataCore::DataBaseManager>(prefs.get());
    engine::Node* n = root->AddChild("CategoryController");
    // The node stays inactive until dataDefault is set, because activating it is what makes the
    // controller load that text.
    n->SetActive(false);
    catalog = n->AddComponent<CategoryController>();
    catalog->dataDefault = kPackaged;
    n->SetActive(true);
    // Set after the packaged catalog has loaded, so warnings holds only what the test itself
    // provokes. The lambda captures nothing and reaches the fixture through the user pointer.
    engine::log::SetCaptureSink(
        [](engine::log::Level l, std::string_view m, void* u) {
          if (l == engine::log::Level::Warning) static_cast<CatalogTest*>(u)->warnings.emplace_back(m);
        },
        this);
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and has to go before the fixture does.
    engine::log::SetCaptureSink(nullptr, nullptr);
    DataCore::DataBaseManager::ResetInstance();
    std::filesystem::remove_all(dir);
  }
  // One string per category, such as "02_Hair:Bob(0)Waves(500)Buns(900)", so a single comparison
  // covers membership, order and cost. Hidden items are listed too, since isShow is not looked at.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& c : CategoryController::CategoryDataList()) {
      std::string s = c.categoryName + ":";
      for (auto& i : c.listItem) s += i.itemName + "(" + std::to_string(i.cost) + ")";
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(CatalogTest, StartsFromThePackagedText) {
  EXPECT_EQ(Names(), (std::vector<std::string>{"02_Hair:Bob(0)Waves(500)Buns(900)", "09_Dress:Sun(300)", "12_Skirt:Pleated(0)"}));
}

TEST_F(CatalogTest, RemoteNarrowsReordersAndChangesFieldsButNeverAdds) {
  // The order becomes that of the remote text. 77_New and Mohawk are unknown to the packaged
  // catalog and are dropped; 09_Dress and Waves are missing from the remote one and disappear. Bob
  // has no cost here and gets 0.
  CategoryController::Init(R"([
    {"categoryName":"12_Skirt","listItem":[{"itemName":"Pleated","cost":50,"isShow":true,"categoryName":"12_Skirt"}]},
    {"categoryName":"77_New","listItem":[{"itemName":"X","categoryName":"77_New"}]},
    {"categoryName":"02_Hair","listItem":[
      {"itemName":"Buns","cost":10,"isShow":true,"categoryName":"02_Hair"},
      {"itemName":"Mohawk","cost":1,"isShow":true,"categoryName":"02_Hair"},
      {"itemName":"Bob","isDefault":true,"isShow":true,"categoryName":"02_Hair"}]}
  ])");
  EXPECT_EQ(Names(), (std::vector<std::string>{"12_Skirt:Pleated(50)", "02_Hair:Buns(10)Bob(0)"}));
  // A missing member takes its constructed default: an item without isShow is not listed.
  CategoryController::Init(R"([{"categoryName":"02_Hair","listItem":[{"itemName":"Bob","categoryName":"02_Hair"}]}])");
  // The two defaults differ: an item without isShow is hidden, a category without it is shown.
  ASSERT_EQ(CategoryController::CategoryDataList().size(), 1u);
  EXPECT_FALSE(CategoryController::CategoryDataList()[0].listItem[0].isShow);
  EXPECT_TRUE(CategoryController::CategoryDataList()[0].isShow);
}

TEST_F(CatalogTest, UnlockedItemsBecomeFreeOnMerge) {
  const SimpleDoll::ItemData* waves = CategoryController::GetItemData("02_Hair", "Waves");
  ASSERT_TRUE(waves);
  CategoryController::UnlockItem(*waves);
  // The stored form is a comma followed by category/item. The "?" would come back if nothing had
  // been stored under the key.
  EXPECT_EQ(prefs->GetString("ITEM_UNLOCK_KELDA_QX", "?"), ",02_Hair/Waves");
  EXPECT_EQ(CategoryController::GetItemData("02_Hair", "Waves")->cost, 0);
  // The remote text asks 500 for Waves again, but the stored unlock wins and the cost is 0. Buns
  // was not unlocked and keeps 900.
  CategoryController::Init(R"([{"categoryName":"02_Hair","listItem":[
      {"itemName":"Waves","cost":500,"categoryName":"02_Hair"},{"itemName":"Buns","cost":900,"categoryName":"02_Hair"}]}])");
  EXPECT_EQ(Names(), (std::vector<std::string>{"02_Hair:Waves(0)Buns(900)"}));
}

TEST_F(CatalogTest, MalformedRemoteFallsBackToThePackagedTextWithTheWarning) {
  // Narrows the catalog to one category first, so the first bad text below has to bring the
  // packaged three back, not just leave the list alone.
  CategoryController::Init(R"([{"categoryName":"02_Hair","listItem":[{"itemName":"Bob"}]}])");
  // In turn: broken JSON, an object where the list of categories belongs, a category without
  // listItem, and a cost that is text.
  for (const char* bad : {"{not json", R"({"categoryName":"02_Hair"})", R"([{"categoryName":"02_Hair"}])",
                          R"([{"categoryName":"02_Hair","listItem":[{"itemName":"Bob","cost":"free"}]}])"}) {
    warnings.clear();
    CategoryController::Init(bad);
    EXPECT_EQ(Names().size(), 3u) << bad;
    ASSERT_FALSE(warnings.empty()) << bad;
    EXPECT_EQ(warnings[0], "Parse json category error!!! Change to use data default") << bad;
  }
  CategoryController::Init("");
  EXPECT_EQ(Names().size(), 3u) << "an empty text means the packaged catalog";
}

TEST_F(CatalogTest, LookupsAndDefaults) {
  // GetItemInCategory trims spaces around the item name; GetItemData compares it as given.
  EXPECT_TRUE(CategoryController::GetItemInCategory("02_Hair", "  Bob "));
  EXPECT_FALSE(CategoryController::GetItemData("02_Hair", "  Bob "));
  EXPECT_FALSE(CategoryController::GetItemInCategory("02_hair", "Bob")) << "category names match exactly";
  // A number finds its category by the prefix, so 2 means 02_Hair. BASE is the answer both for a
  // category without a default item, such as 09_Dress, and for one the catalog lacks, such as
  // 13_Pants.
  EXPECT_EQ(CategoryController::GetNameDefault(2), "02_Hair/Bob");
  EXPECT_EQ(CategoryController::GetNameDefault("02_Hair"), "02_Hair/Bob");
  EXPECT_EQ(CategoryController::GetNameDefault(9), "BASE");
  EXPECT_EQ(CategoryController::GetNameDefault("13_Pants"), "BASE");
  // The key joins with an underscore, while outfit entries and default names join with a slash.
  EXPECT_EQ(CategoryController::GetItemInCategory("02_Hair", "Bob")->GetItemKey(), "02_Hair_Bob");
}

// The whole packaged catalog, with Waves's cost replaced by `cost`.
std::string WithWavesCost(const std::string& cost) {
  std::string text = kPackaged;
  const std::string from = R"("itemName":"Waves","cost":500)";
  text.replace(text.find(from), from.size(), R"("itemName":"Waves","cost":)" + cost);
  return text;
}

// A remote cost of -100,000 or 1e300 made the item free (the float-to-int conversion is
// undefined; in practice 0 or INT_MIN). A cost outside what the shop charges keeps the
// packaged price; a cost that is not a number refuses the whole remote catalog.
TEST_F(CatalogTest, RemoteCostsOutsideTheShopRangeKeepThePackagedCost) {
  // 1000000 is the highest cost taken and 1000001 the first one refused. 2147483648 is one past
  // the largest 32-bit int, and 4294967297 would wrap round to a cost of 1. A fraction is cut, so
  // 250.7 gives 250.
  const struct {
    const char* cost;
    int want;
  } rows[] = {{"1e18", 500},  {"4294967297", 500}, {"2147483648", 500}, {"-1", 500},       {"-100000", 500},
              {"1e300", 500}, {"-1e300", 500},     {"1000001", 500},    {"\"NaN\"", 500},  {"\"1e300\"", 500},
              {"[1]", 500},   {"1000000", 1000000}, {"0", 0},           {"250.7", 250}};
  for (const auto& r : rows) {
    warnings.clear();
    CategoryController::Init(WithWavesCost(r.cost));
    const SimpleDoll::ItemData* waves = CategoryController::GetItemData("02_Hair", "Waves");
    ASSERT_TRUE(waves) << r.cost;
    EXPECT_EQ(waves->cost, r.want) << r.cost;
    EXPECT_EQ(Names().size(), 3u) << r.cost;
    // A want of 500 marks the refused rows. It looks the same whether only the cost was refused or
    // the whole catalog was, since both leave three categories and the packaged price.
    if (r.want == 500) {
      EXPECT_FALSE(warnings.empty()) << r.cost << ": a refused cost is logged";
    }
    CategoryController::Init(kPackaged);  // back to 500 for the next row
  }
}

// An empty list emptied the wardrobe without a word. A catalog with nothing in it (or with a
// category the wardrobe cannot place) is refused like a malformed one.
TEST_F(CatalogTest, EmptyCatalogsAreRefusedAndNamed) {
  // An empty list is refused at both levels, and a string that contains "[]" is not parsed a
  // second time. "Hair" has no number in front to place it by. The remaining rows hold a member of
  // the wrong type or a posCell far out of range.
  for (const char* bad : {"[]", R"([{"categoryName":"02_Hair","listItem":[]}])", "{}", "null", "\"[]\"",
                          R"([{"categoryName":"Hair","listItem":[{"itemName":"Bob"}]}])",
                          R"([{"categoryName":"02_Hair","isShow":"yes","listItem":[{"itemName":"Bob"}]}])",
                          R"([{"categoryName":"02_Hair","listItem":[{"itemName":7}]}])",
                          R"([{"categoryName":"02_Hair","listItem":[{"itemName":"Bob","colorData":"red"}]}])",
                          R"([{"categoryName":"02_Hair","listItem":[{"itemName":"Bob","posCell":1e300}]}])"}) {
    warnings.clear();
    CategoryController::Init(bad);
    EXPECT_EQ(Names().size(), 3u) << bad;
    // The general warning comes first and the reason second, so both must be there before they are
    // indexed.
    ASSERT_GE(warnings.size(), 2u) << bad;
    EXPECT_EQ(warnings[0], "Parse json category error!!! Change to use data default") << bad;
    EXPECT_NE(warnings[1].find("catalog text rejected"), std::string::npos) << warnings[1];
  }
}

// The packaged text itself damaged: one error line naming the file; the game runs on.
TEST(PackagedCatalog, DamagedTextIsNamedInTheLog) {
  for (const char* bad : {"", "[]", "{", "{}", "[{\"categoryName\":\"02_Hair\",\"listItem\":[{\"itemName\":true}]}]"}) {
    std::vector<std::string> errors;
    engine::log::SetCaptureSink(
        [](engine::log::Level l, std::string_view m, void* u) {
          // Takes errors as well as warnings, unlike the fixture's sink, because the line looked
          // for is an error.
          if (l >= engine::log::Level::Warning) static_cast<std::vector<std::string>*>(u)->emplace_back(m);
        },
        &errors);
    {
      engine::World world;
      engine::Node* n = world.CreateRoot("CategoryController");
      n->SetActive(false);
      auto* catalog = n->AddComponent<CategoryController>();
      catalog->dataDefault = bad;
      n->SetActive(true);
      EXPECT_TRUE(CategoryController::CategoryDataList().empty()) << bad;
      // The controller is destroyed with the sink still in place, so a second line naming the file
      // at this point would also break the count of one.
      world.DestroyImmediate(n);
    }
    engine::log::SetCaptureSink(nullptr, nullptr);
    int naming = 0;
    // Each line that contains the path adds 1; other lines may be logged without failing the test.
    for (const auto& e : errors) naming += e.find("Catalog/data_item.json") != std::string::npos;
    EXPECT_EQ(naming, 1) << bad;
  }
}

TEST(ColorString, ParsesFourBytesOnly) {
  engine::Color c;
  EXPECT_TRUE(SimpleDoll::Tool::ParseColorString("255,128,0,255", &c));
  EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
  // 256 is one past a byte, and a space after a comma is enough to refuse the string.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "256,0,0,0", "-1,0,0,0", "1, 2,3,4", "a,b,c,d"})
    EXPECT_FALSE(SimpleDoll::Tool::ParseColorString(bad, &c)) << bad;
  SimpleDoll::ItemData item;
  item.colors = {engine::Color(1, 0.5f, 0, 1)};
  // Rebuilds colorData from colors and takes over the category name. Half of 255 is 127.5, which
  // is written as 127.
  item.UpdateData("03_HairColor");
  EXPECT_EQ(item.colorData, std::vector<std::string>{"255,127,0,255"}) << "channels truncate toward zero";
  EXPECT_EQ(item.categoryName, "03_HairColor");
}

}  // namespace

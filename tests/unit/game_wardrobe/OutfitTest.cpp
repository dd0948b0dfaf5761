// The outfit rules on a small full catalog.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/character/CategoryController.h"
#include "game/character/OutfitRules.h"

namespace {

using namespace SimpleDoll;
namespace R = SimpleDoll::OutfitRules;

// Builds the catalog as JSON text. The categories stand in number order, and the tests rely on an
// outfit entry's index being the category number less one: 12_Skirt is entry 11.
std::string Catalog() {
  // Every category 1..19 with a few items; defaults where the doll must not be bare.
  struct Cat {
    const char* name;
    std::vector<std::string> items;
    // Null means that the category has no default item, and its entry then starts as BASE.
    const char* def;
  };
  const std::vector<Cat> cats = {
      {"01_Pose", {"P1", "P2"}, nullptr},         {"02_Hair", {"Bob", "Waves"}, "Bob"},
      {"03_HairColor", {}, nullptr},              {"04_Eyebrows", {"Soft"}, "Soft"},
      {"05_Eyes", {"Round"}, "Round"},            {"06_Blush", {"Rosy"}, nullptr},
      {"07_Mouth", {"Smile"}, "Smile"},           {"08_Earrings", {"Hoops"}, nullptr},
      {"09_Dress", {"Sun", "Gala"}, nullptr},     {"10_Shirt", {"Tee", "Blouse"}, "Tee"},
      {"11_Jacket", {"Denim"}, nullptr},          {"12_Skirt", {"Pleated", "Tutu"}, nullptr},
      {"13_Pants", {"Jeans", "Shorts"}, "Jeans"}, {"14_Shoes", {"Sneaker"}, nullptr},
      {"15_HeadAccs", {"Bow"}, nullptr},          {"16_Glasses", {"Round"}, nullptr},
      {"17_HandAccs", {"Bag"}, nullptr},          {"18_Misc", {"Wings"}, nullptr},
      {"19_SkinColor", {}, nullptr},
  };
  std::string s = "[";
  for (size_t c = 0; c < cats.size(); ++c) {
    s += std::string(c ? "," : "") + R"({"categoryName":")" + cats[c].name + R"(","isShow":true,"listItem":[)";
    std::string n = cats[c].name;
    // Blonde and Pink share posCell 1 and only Brown has 2, so two hair colours with different
    // posCell values must include Brown.
    if (n == "03_HairColor") {
      s += R"({"itemName":"Blonde","isShow":true,"posCell":1,"colorData":["250,220,150,255"],"categoryName":"03_HairColor"},)"
           R"({"itemName":"Pink","isShow":true,"posCell":1,"colorData":["255,150,200,255"],"categoryName":"03_HairColor"},)"
           R"({"itemName":"Brown","isShow":true,"posCell":2,"colorData":["120,80,50,255"],"categoryName":"03_HairColor"})";
    } else if (n == "19_SkinColor") {
      // Six tones, two more than a random outfit may pick, so the random test can notice a draw
      // from beyond the fourth.
      for (int i = 1; i <= 6; ++i)
        s += std::string(i > 1 ? "," : "") + R"({"itemName":"Tone)" + std::to_string(i) +
             R"(","isShow":true,"isDefault":)" + (i == 1 ? "true" : "false") +
             R"(,"colorData":["255,230,210,255","240,210,190,255"],"categoryName":"19_SkinColor"})";
    } else {
      for (size_t i = 0; i < cats[c].items.size(); ++i) {
        // The null check has to come first, because comparing a std::string with a null pointer is
        // undefined.
        const bool def = cats[c].def && cats[c].items[i] == cats[c].def;
        s += std::string(i ? "," : "") + R"({"itemName":")" + cats[c].items[i] + R"(","isShow":true,"isDefault":)" +
             (def ? "true" : "false") + R"(,"categoryName":")" + n + R"("})";
      }
    }
    s += "]}";
  }
  return s + "]";
}

struct OutfitTest : ::testing::Test {
  engine::World world;
  void SetUp() override {
    engine::Node* n = world.CreateRoot("CategoryController");
    // Inactive until dataDefault is set, since the controller loads the text on activation.
    n->SetActive(false);
    n->AddComponent<CategoryController>()->dataDefault = Catalog();
    n->SetActive(true);
    ASSERT_EQ(CategoryController::CategoryDataList().size(), 19u);
  }
  // Returns a copy of the catalog item. ASSERT macros need a void function, so a missing item
  // records a failure and the test goes on with an empty ItemData.
  static ItemData Item(const char* category, const char* name) {
    const ItemData* i = CategoryController::GetItemData(category, name);
    EXPECT_TRUE(i) << category << "/" << name;
    return i ? *i : ItemData{};
  }
  // Writes the jacket and skirt straight into their entries and so bypasses Wear. The default
  // jeans stay in entry 12, which gives a doll in skirt and pants at once, a state that Wear has
  // to clear up.
  static Outfit Dressed() {
    Outfit o = R::DefaultOutfit();
    o[10] = "11_Jacket/Denim";
    o[11] = "12_Skirt/Pleated";
    return o;
  }
};

TEST_F(OutfitTest, DefaultOutfit) {
  const Outfit o = R::DefaultOutfit();
  // The 19 categories fill entries 0 to 18, and the two hair colour layers follow as 19 and 20.
  ASSERT_EQ(o.size(), 21u);
  EXPECT_EQ(o[1], "02_Hair/Bob");
  EXPECT_EQ(o[9], "10_Shirt/Tee");
  EXPECT_EQ(o[12], "13_Pants/Jeans");
  EXPECT_EQ(o[18], "19_SkinColor/Tone1");
  EXPECT_EQ(o[19], "20_HairUpColor/00_L");
  EXPECT_EQ(o[20], "21_HairDownColor/00_R");
  // No dress is marked as default, so the entry is BASE.
  EXPECT_EQ(o[8], "BASE");
}

TEST_F(OutfitTest, DressExcludesShirtJacketSkirtAndPants) {
  Outfit o = Dressed();
  o[12] = "13_Pants/Shorts";
  // Wear changes the outfit in place and returns the effect to play, or an empty optional when it
  // could not dress the item.
  EXPECT_EQ(R::Wear(o, Item("09_Dress", "Gala")), EFFECT_CHARACTER::VFX_WHOLE_BODY);
  EXPECT_EQ(o[8], "09_Dress/Gala");
  for (int i : {9, 10, 11, 12}) EXPECT_EQ(o[i], "BASE") << i;
}

TEST_F(OutfitTest, GarmentOnADressedDollBringsBackTheDefaults) {
  struct Row {
    const char* category;
    const char* item;
    int entry;
    const char* shirt;
    const char* skirt;
    const char* pants;
  };
  // The dress first empties entries 9 to 12. A skirt then takes the dress off and brings back the
  // default shirt, while the pants stay BASE because the skirt fills their role. A shirt brings
  // back the jeans but not the Tee, since its own entry is taken by Blouse.
  for (Row r : {Row{"12_Skirt", "Tutu", 11, "10_Shirt/Tee", "12_Skirt/Tutu", "BASE"},
                Row{"13_Pants", "Shorts", 12, "10_Shirt/Tee", "BASE", "13_Pants/Shorts"},
                Row{"10_Shirt", "Blouse", 9, "10_Shirt/Blouse", "BASE", "13_Pants/Jeans"},
                Row{"11_Jacket", "Denim", 10, "10_Shirt/Tee", "BASE", "13_Pants/Jeans"}}) {
    Outfit o = R::DefaultOutfit();
    R::Wear(o, Item("09_Dress", "Sun"));
    R::Wear(o, Item(r.category, r.item));
    EXPECT_EQ(o[8], "BASE") << r.item;
    EXPECT_EQ(o[9], r.shirt) << r.item;
    EXPECT_EQ(o[11], r.skirt) << r.item;
    EXPECT_EQ(o[12], r.pants) << r.item;
    // Compares only the part after the slash, so "11_Jacket/Denim" is checked as "Denim".
    EXPECT_EQ(o[r.entry].substr(o[r.entry].find('/') + 1), r.item);
  }
}

TEST_F(OutfitTest, SkirtAndPantsExcludeEachOther) {
  Outfit o = Dressed();
  // Starts with skirt and pants both present, and putting on either one must clear the other.
  R::Wear(o, Item("13_Pants", "Shorts"));
  EXPECT_EQ(o[11], "BASE");
  R::Wear(o, Item("12_Skirt", "Tutu"));
  EXPECT_EQ(o[12], "BASE");
  EXPECT_EQ(o[11], "12_Skirt/Tutu");
}

TEST_F(OutfitTest, RemovalRestoresDefaults) {
  Outfit o = Dressed();
  EXPECT_TRUE(R::Remove(o, Item("12_Skirt", "Pleated")));
  EXPECT_EQ(o[11], "13_Pants/Jeans") << "a removed skirt leaves the default pants in its entry";

  o = R::DefaultOutfit();
  R::Wear(o, Item("09_Dress", "Sun"));
  EXPECT_TRUE(R::Remove(o, Item("09_Dress", "Sun")));
  // Removing the dress leaves the default pants in the dress entry, just as a removed skirt leaves
  // them in the skirt entry. An entry can therefore hold a path from another category, and its
  // index alone does not tell what is worn.
  EXPECT_EQ(o[8], "13_Pants/Jeans");
  EXPECT_EQ(o[9], "10_Shirt/Tee");

  o = R::DefaultOutfit();
  // Hair colour is worn in the layer entries at the end, not in entry 2. Pink with posCell 1 is
  // looked for in entry 19, and Brown with posCell 2 in entry 20.
  R::Wear(o, Item("03_HairColor", "Pink"));
  EXPECT_EQ(o[19], "20_HairUpColor/Pink");
  R::Remove(o, Item("03_HairColor", "Pink"));
  EXPECT_EQ(o[19], "20_HairUpColor/00_L");
  R::Wear(o, Item("03_HairColor", "Brown"));
  EXPECT_EQ(o[20], "21_HairDownColor/Brown");

  // The earrings were not being worn; removing them still leaves a plain BASE.
  R::Remove(o, Item("08_Earrings", "Hoops"));
  EXPECT_EQ(o[7], "BASE") << "no default: BASE";
}

TEST_F(OutfitTest, ShortOutfitStringsDrawAndWearBeyondTheEndFailsQuietly) {
  // With three entries there is no entry 13 for shoes. Wear then returns an empty optional and
  // must leave the outfit as it was.
  Outfit o = R::Split("BASE,02_Hair/Bob,BASE");
  EXPECT_FALSE(R::Wear(o, Item("14_Shoes", "Sneaker")).has_value());
  EXPECT_EQ(R::Join(o), "BASE,02_Hair/Bob,BASE");
  EXPECT_EQ(R::Join(R::Split("")), "");
  // The hair colour layers are entries 19 and 20, beyond this outfit's end. That gives an empty
  // list, not the two null pointers a full outfit gives when its layers hold no catalog item.
  EXPECT_TRUE(R::GetItemUse(o, "03_HairColor").empty()) << "failure gives an empty list";
}

TEST_F(OutfitTest, RandomOutfitInvariantsOverManySeeds) {
  std::set<std::string> skins;
  // Fixed seeds make a failure repeatable, and the seed is printed with it.
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    engine::Random r(seed);
    auto o = R::RandomOutfit(r);
    ASSERT_TRUE(o.has_value()) << seed;
    // Longer than the 21 entries of DefaultOutfit, so code that reads outfits cannot count on one
    // length.
    ASSERT_EQ(o->size(), 30u);
    EXPECT_EQ((*o)[8], "BASE") << "never a dress";
    // Entry 2 belongs to 03_HairColor but stays BASE, as the drawn colours go into the two layers.
    EXPECT_EQ((*o)[2], "BASE");
    // Together with the next check this means exactly one of skirt and pants.
    EXPECT_TRUE((*o)[11] == "BASE" || (*o)[12] == "BASE") << "never skirt and pants";
    EXPECT_TRUE((*o)[11] != "BASE" || (*o)[12] != "BASE") << "one of them is drawn";
    const ItemData* up = R::GetItemUse(*o, "03_HairColor")[0];
    const ItemData* down = R::GetItemUse(*o, "03_HairColor")[1];
    ASSERT_TRUE(up && down);
    // With this catalog one of the two is always Brown, the only colour with posCell 2.
    EXPECT_NE(up->posCell, down->posCell);
    const std::string skin = (*o)[18];
    EXPECT_TRUE(skin == "19_SkinColor/Tone1" || skin == "19_SkinColor/Tone2" || skin == "19_SkinColor/Tone3" ||
                skin == "19_SkinColor/Tone4")
        << skin;
    // Despite its name the set collects every entry of every outfit, which is what lets the last
    // check look for a skirt and for pants.
    for (auto& e : *o) skins.insert(e);
  }
  EXPECT_TRUE(skins.count("12_Skirt/Tutu") && skins.count("13_Pants/Shorts")) << "draws vary";
}

TEST_F(OutfitTest, WornItems) {
  Outfit o = Dressed();
  // The default layers 00_L and 00_R are not items of this catalog, so each looks up as null, but
  // both places stay in the list. A single-entry category that is bare, like the dress below,
  // gives an empty list instead.
  auto hair = R::GetItemUse(o, "03_HairColor");
  ASSERT_EQ(hair.size(), 2u) << "both layers, absent ones included";
  EXPECT_EQ(hair[0], nullptr);
  EXPECT_EQ(hair[1], nullptr);
  ASSERT_EQ(R::GetItemUse(o, "12_Skirt").size(), 1u);
  EXPECT_EQ(R::GetItemUse(o, "12_Skirt")[0]->itemName, "Pleated");
  EXPECT_TRUE(R::GetItemUse(o, "09_Dress").empty());
}

}  // namespace

namespace {

// Garbage in the starter looks was drawn as an outfit without a word. Lines that are not outfit
// strings are skipped, named once in the log with the file.
TEST(StarterLooks, LinesThatAreNotOutfitsAreSkippedAndNamed) {
  // Neither item is in the test catalogs above, so a line is judged by its form and by where its
  // categories stand, not by whether the items exist.
  const std::string good1 = "BASE,02_Hair/LongWaves,BASE,04_Eyebrows/SoftArch";
  const std::string good2 = "BASE,02_Hair/Ponytail\r";
  // A bad line costs only itself: the row with the PNG bytes keeps the good lines before and after
  // it. The second line of the first row ends in a carriage return, which is trimmed without a log
  // line.
  const struct {
    std::string text;
    std::vector<std::string> kept;
    bool logged;
  } rows[] = {
      {good1 + "\n" + good2 + "\n", {good1, "BASE,02_Hair/Ponytail"}, false},
      {good1 + "\n\x89PNG\x1a\n" + good1, {good1, good1}, true},
      {"02_Hair/LongWaves,BASE\n", {}, true},           // category in the wrong place
      {"BASE,02_Hair\n", {}, true},                     // no item name
      {"BASE,02_Hair/\n", {}, true},
      {"BASE\n", {}, true},                             // one entry is no outfit
      {"BASE,02_Hair/Long\xffWaves\n", {}, true},       // a flipped byte
      {std::string(5000, ','), {}, true},
      {"", {}, true},
      {"\n\n", {}, true},
  };
  for (const auto& r : rows) {
    std::vector<std::string> lines;
    engine::log::SetCaptureSink(
        [](engine::log::Level l, std::string_view m, void* u) {
          if (l >= engine::log::Level::Warning) static_cast<std::vector<std::string>*>(u)->emplace_back(m);
        },
        &lines);
    const auto kept = SimpleDoll::OutfitRules::OutfitLines(r.text, "Catalog/default_items.txt");
    // Removed before lines goes out of scope, since the sink writes to it.
    engine::log::SetCaptureSink(nullptr, nullptr);
    EXPECT_EQ(kept, r.kept) << r.text;
    // One log line however many lines were skipped, and one as well when the text holds no outfit
    // at all. The assertion also guards lines[0] below.
    ASSERT_EQ(lines.size(), r.logged ? 1u : 0u) << r.text;
    if (r.logged) {
      EXPECT_NE(lines[0].find("Catalog/default_items.txt"), std::string::npos) << lines[0];
    }
  }
}

}  // namespace

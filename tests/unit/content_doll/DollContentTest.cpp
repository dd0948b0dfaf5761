// The packaged doll and wardrobe as the game reads them: the catalog text, the skeleton and its
// skins, the thumbnails, the starter outfits, the tints and the animations.
#include <gtest/gtest.h>

#include "tests/support/TempFiles.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"
#include "game/character/OutfitRules.h"
#include "game/system/CONFIG.h"

namespace {

namespace fs = std::filesystem;
using namespace SimpleDoll;
namespace R = SimpleDoll::OutfitRules;

const fs::path kData = PASTELIA_DATA_DIR;

std::string Read(const fs::path& p) { return testsupport::ReadRaw(p.string()); }

// The number before the underscore, read in base ten: "09_Dress" gives 9. A name that does not
// begin with a number makes stoi throw.
int Number(const std::string& category) { return std::stoi(category.substr(0, category.find('_'))); }

// Log lines of warning level and above while loading, so a silently skipped skin shows.
std::vector<std::string>* gLogLines = nullptr;
// Matches the log sink's callback signature. It collects only while gLogLines points at a vector,
// which Packaged::Get arranges just around the skeleton load.
void Capture(engine::log::Level l, std::string_view m, void*) {
  if (gLogLines && l >= engine::log::Level::Warning) gLogLines->emplace_back(m);
}

// Loaded once for the whole suite: parsing the skeleton is the slow part.
struct Packaged {
  std::shared_ptr<engine::SkeletonData> data;
  std::vector<std::string> loadLog;
  std::vector<CategoryData> catalog;
  std::string catalogText;
  nlohmann::json skel;
  std::vector<std::string> tracks;
  std::vector<std::string> looks;

  static const Packaged& Get() {
    static const Packaged p = [] {
      Packaged p;
      // The sink writes into the local p, so both the sink and the pointer are cleared again
      // before p is returned.
      gLogLines = &p.loadLog;
      engine::log::SetCaptureSink(Capture, nullptr);
      p.data = engine::SkeletonData::LoadFile((kData / "Doll" / "doll.skel.json").string());
      engine::log::SetCaptureSink(nullptr, nullptr);
      gLogLines = nullptr;
      p.catalogText = Read(kData / "Catalog" / "data_item.json");
      // When the text does not parse, the catalog stays empty, and the size check in SetUp stops
      // each test before it indexes into it.
      if (auto c = CategoryController::Parse(p.catalogText)) p.catalog = *c;
      // With exceptions turned off, bad JSON gives a discarded value instead of throwing. That
      // value is not an object, so for tracks.json the same setting leaves the track list empty.
      p.skel = nlohmann::json::parse(Read(kData / "Doll" / "doll.skel.json"), nullptr, false);
      auto t = nlohmann::json::parse(Read(kData / "Doll" / "tracks.json"), nullptr, false);
      if (t.is_object()) p.tracks = t.value("tracks", std::vector<std::string>{});
      // One starter outfit per line; blank lines are dropped, so a trailing newline adds no empty
      // look.
      std::istringstream lines(Read(kData / "Catalog" / "default_items.txt"));
      for (std::string l; std::getline(lines, l);)
        if (!l.empty()) p.looks.push_back(l);
      return p;
    }();
    return p;
  }
};

// Base of all the tests here. They share one read-only Packaged, so no test can change what the
// next one sees.
struct DollContent : ::testing::Test {
  const Packaged& pk = Packaged::Get();
  void SetUp() override {
#ifdef PASTELIA_DOLL_CONTENT_OPTIONAL
    // Where content is optional, a missing doll skips the test. Elsewhere the same state is a
    // failure in the check below.
    if (!pk.data) GTEST_SKIP() << "content is not part of this build (PASTELIA_BUILD_CONTENT=OFF)";
#endif
    ASSERT_TRUE(pk.data) << "no packaged doll in " << kData << " (build the content target)";
    // This has to be fatal, because the tests index the catalog directly, up to entry 18.
    ASSERT_EQ(pk.catalog.size(), 19u) << "catalog text unreadable or incomplete";
  }
  // Finds a category by the number in its name rather than by its position; null when no category
  // carries that number.
  const CategoryData* Category(int number) const {
    for (const auto& c : pk.catalog)
      if (Number(c.categoryName) == number) return &c;
    return nullptr;
  }
  // Counts the items with isShow set, adding each flag as 0 or 1.
  static size_t Listed(const CategoryData& c) {
    size_t n = 0;
    for (const auto& i : c.listItem) n += i.isShow;
    return n;
  }
};

// ---- catalog ---------------------------------------------------------------------------------

TEST_F(DollContent, CatalogHasTheNineteenCategoriesInOrderWithTheirNames) {
  const std::vector<std::string> names = {
      "01_Pose",     "02_Hair",  "03_HairColor", "04_Eyebrows", "05_Eyes",   "06_Blush",    "07_Mouth",
      "08_Earrings", "09_Dress", "10_Shirt",     "11_Jacket",   "12_Skirt",  "13_Pants",    "14_Shoes",
      "15_HeadAccs", "16_Glasses", "17_HandAccs", "18_Misc",    "19_SkinColor"};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(pk.catalog[i].categoryName, names[i]);
    EXPECT_EQ(Number(pk.catalog[i].categoryName), static_cast<int>(i) + 1);
    // Only the first category, the poses, is hidden; the other eighteen must be shown.
    EXPECT_EQ(pk.catalog[i].isShow, i != 0) << names[i];
  }
  // The names the screens use.
  EXPECT_EQ(pk.catalog[2].categoryName, DataCore::CONFIG::TAB_HAIR_COLOR);
  // Positions are one less than the category number, so entry 9 is "10_Shirt".
  EXPECT_EQ(pk.catalog[9].categoryName, DataCore::CONFIG::TAB_SHIRT);
  EXPECT_EQ(pk.catalog[12].categoryName, DataCore::CONFIG::TAB_PANT);
  EXPECT_EQ(pk.catalog[18].categoryName, DataCore::CONFIG::TAB_SKIN_COLOR);
}

TEST_F(DollContent, EveryCategoryOffersEnoughListedItems) {
  for (const auto& c : pk.catalog) {
    const int n = Number(c.categoryName);
    // The minimum depends on the category: dresses (9) need 10 listed items and eyes (5) need 6.
    // Poses (1) and hair colours (3) keep 0 here; hair colours are counted per layer further down.
    size_t need = 0;
    if (n == 2 || (n >= 8 && n <= 18)) need = 10;
    if (n >= 4 && n <= 7) need = 6;
    if (n == 19) need = 6;
    EXPECT_GE(Listed(c), need) << c.categoryName;
    for (const auto& i : c.listItem) EXPECT_EQ(i.categoryName, c.categoryName) << i.itemName;
  }
  // Hair colours come in two layers told apart by posCell: LEFT counts as up and anything else as
  // down. NONE is rejected for each item, so it cannot quietly swell the down count.
  const CategoryData* hair = Category(3);
  size_t up = 0, down = 0;
  for (const auto& i : hair->listItem) {
    EXPECT_NE(i.posCell, Tool::POSITION_CELL::NONE) << i.itemName;
    // Only listed colours count towards the eight each layer needs, but the checks around this
    // line cover unlisted ones too.
    if (i.isShow) (i.posCell == Tool::POSITION_CELL::LEFT ? up : down)++;
    EXPECT_EQ(i.colorData.size(), 1u) << i.itemName;
  }
  EXPECT_GE(up, 8u);
  EXPECT_GE(down, 8u);
  // A skin tone carries two colour strings where a hair colour carries one.
  for (const auto& i : Category(19)->listItem) EXPECT_EQ(i.colorData.size(), 2u) << i.itemName;
  // Random dolls take their tone from the first four: those must range from light to deep.
  const auto& tones = Category(19)->listItem;
  ASSERT_GE(tones.size(), 4u);
  // The weights below add up to 1, so luma lies between 0 and 1 and the first tone replaces both
  // starting values. Tones from 0.85 down to 0.35 spread 0.5 and pass; 0.6 down to 0.4 is too
  // narrow.
  float lightest = 0, deepest = 1;
  for (size_t i = 0; i < 4; ++i) {
    const engine::Color c = tones[i].GetColorMain();
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    lightest = std::max(lightest, luma);
    deepest = std::min(deepest, luma);
  }
  EXPECT_GT(lightest - deepest, 0.3f) << "the first four skin tones are too alike";
}

TEST_F(DollContent, DefaultsPricesAndUnlistedItems) {
  // In these categories exactly one item is the default: none would leave nothing to fall back to,
  // and two would make the choice ambiguous.
  for (int n : {2, 4, 5, 7, 10, 13, 14, 19}) {
    int defaults = 0;
    for (const auto& i : Category(n)->listItem) defaults += i.isDefault;
    EXPECT_EQ(defaults, 1) << "category " << n;
    EXPECT_NE(CategoryController::GameNameDefaultOnCategory(*Category(n)), "BASE");
  }
  size_t items = 0, priced = 0, unlisted = 0;
  for (const auto& c : pk.catalog) {
    // Poses are left out, so they count neither as items nor as priced ones.
    if (Number(c.categoryName) == 1) continue;
    for (const auto& i : c.listItem) {
      ++items;
      if (i.cost > 0) {
        // A cost of 0 means free; the 100 to 2000 range applies only to items that have a price.
        ++priced;
        EXPECT_GE(i.cost, 100) << i.GetSkinName();
        EXPECT_LE(i.cost, 2000) << i.GetSkinName();
      }
      unlisted += !i.isShow;
      // A default is what a bare category falls back to: it must be free and listed.
      if (i.isDefault) {
        EXPECT_TRUE(i.cost == 0 && i.isShow) << i.GetSkinName();
      }
    }
  }
  // Multiplying instead of dividing keeps the bounds exact in whole numbers: the priced share must
  // be above a quarter and below a half. With 200 items, 60 priced pass (240 > 200 and 120 < 200),
  // while 50 fail because 200 is not above 200.
  EXPECT_GT(priced * 4, items) << priced << " of " << items << " priced";  // about a third
  EXPECT_LT(priced * 2, items) << priced << " of " << items << " priced";
  // The default outfit's two hair colours are expected to be unlisted as well, so they count
  // towards these three.
  EXPECT_GE(unlisted, 3u);
}

TEST_F(DollContent, NoItemNameIsAPrefixOfAnotherInItsCategory) {
  // Each pair is compared in both directions, and equal names count as prefixes, so duplicates
  // fail too. "Bob" beside "Bob_02" would fail, but the same name in two different categories is
  // allowed.
  for (const auto& c : pk.catalog)
    for (const auto& a : c.listItem)
      for (const auto& b : c.listItem)
        if (&a != &b) {
          EXPECT_FALSE(b.itemName.rfind(a.itemName, 0) == 0) << c.categoryName << ": " << a.itemName << " / " << b.itemName;
        }
}

TEST_F(DollContent, EveryColourStringIsFourIntegersFrom0To255) {
  // The pattern admits no spaces, signs or missing parts, but it does allow numbers up to 999.
  // That is why each part is also held to 255: "300,0,0,255" matches the form and still fails.
  const std::regex form(R"(^(\d{1,3}),(\d{1,3}),(\d{1,3}),(\d{1,3})$)");
  size_t strings = 0;
  for (const auto& c : pk.catalog)
    for (const auto& i : c.listItem)
      for (const auto& s : i.colorData) {
        ++strings;
        std::smatch m;
        // Fatal, because the stoi calls below need the four captured groups to hold digits.
        ASSERT_TRUE(std::regex_match(s, m, form)) << i.GetSkinName() << ": '" << s << "'";
        for (int k = 1; k <= 4; ++k) EXPECT_LE(std::stoi(m[k]), 255) << i.GetSkinName();
        engine::Color col;
        EXPECT_TRUE(Tool::ParseColorString(s, &col)) << s;
        EXPECT_EQ(std::stoi(m[4]), 255) << i.GetSkinName() << ": colours are opaque";
      }
  // Without this, a catalog that had no colour strings at all would pass the loops above
  // unchecked.
  EXPECT_GT(strings, 0u);
}

// ---- skins, slots, pictures ----------------------------------------------------------------------

TEST_F(DollContent, SkeletonLoadsCleanly) {
  // The message is built only when the check fails, so front() is reached only when the log has at
  // least one line.
  EXPECT_TRUE(pk.loadLog.empty()) << pk.loadLog.size() << " log lines, first: " << pk.loadLog.front();
  const engine::Rect b = [&] {
    // A fresh skeleton with no item put on it. World transforms are computed before the bounds are
    // taken, and the height may lie from 1020 to 1180.
    engine::Skeleton sk(pk.data);
    sk.UpdateWorldTransform();
    return sk.Bounds();
  }();
  EXPECT_NEAR(b.h, 1100, 80) << "the bare doll is about 1,100 units tall";
}

TEST_F(DollContent, EveryCatalogItemHasItsSkinAndThumbnail) {
  for (const auto& c : pk.catalog) {
    const int n = Number(c.categoryName);
    EXPECT_TRUE(fs::exists(kData / "TabIcons" / (c.categoryName + ".png"))) << c.categoryName;
    for (const auto& i : c.listItem) {
      EXPECT_TRUE(fs::exists(kData / "Thumbnails" / (i.GetItemKey() + ".png"))) << i.GetItemKey();
      // The tab icon and thumbnail checks above still apply to these three categories; only the
      // skin lookup is left out.
      if (n == 1 || n == 3 || n == 19) continue;  // poses and colours are not skins
      const engine::Skin* s = pk.data->FindSkin(i.GetSkinName());
      ASSERT_TRUE(s) << i.GetSkinName();
      // A skin that exists but has no entries would be found by name and still draw nothing.
      EXPECT_FALSE(s->empty()) << i.GetSkinName();
    }
  }
}

TEST_F(DollContent, EverySkinAttachmentNamesAnExistingSlotThatShowsIt) {
  // Gathers the attachment names each slot can ask for, from its setup attachment and from the
  // animations' keys, then holds each skin entry against them. An entry whose name is never asked
  // for would load without complaint and stay invisible.
  std::set<std::string> slots;
  std::map<std::string, std::set<std::string>> asked;  // slot -> names it can show
  for (const auto& s : pk.skel["slots"]) {
    slots.insert(s["name"].get<std::string>());
    if (s.contains("attachment")) asked[s["name"]].insert(s["attachment"].get<std::string>());
  }
  // Animation keys matter because some names appear only there: "eyes_closed" is what the eyes
  // slot asks for during an idle blink. Keys whose name is not a string name no attachment and are
  // passed over.
  for (const auto& [name, a] : pk.skel["animations"].items())
    for (const auto& [slot, tl] : a["slots"].items())
      for (const auto& k : tl["attachment"])
        if (k["name"].is_string()) asked[slot].insert(k["name"].get<std::string>());
  for (const auto& skin : pk.skel["skins"])
    for (const auto& [slot, atts] : skin["attachments"].items()) {
      // An unknown slot is reported here; looking it up in asked below merely creates an empty
      // set, so its attachments are reported as well.
      EXPECT_TRUE(slots.count(slot)) << skin["name"] << " uses unknown slot " << slot;
      for (const auto& [att, body] : atts.items())
        EXPECT_TRUE(asked[slot].count(att)) << skin["name"] << ": " << slot << "/" << att << " never shows";
    }
}

// Which slots each category may draw on: layering is fixed by slot order, so an item on the
// wrong slot would sit at the wrong depth.
TEST_F(DollContent, ItemsDrawOnTheSlotsOfTheirKindAndSlotsLayerRight) {
  // Slot name prefixes allowed per category number. "SHIRT" also covers sleeve slots such as
  // "SHIRT_ARM_UP_L". Categories 1, 3 and 19 have no row because they are not skins.
  const std::map<int, std::vector<std::string>> kinds = {
      {2, {"FrontHair", "BackHair", "MidHair", "Pigtail"}}, {4, {"BROWS"}},     {5, {"EYES"}},
      {6, {"BLUSH"}},    {7, {"MOUTH"}},   {8, {"EARRING"}}, {9, {"DRESS"}},  {10, {"SHIRT"}},
      {11, {"JACKET"}},  {12, {"SKIRT"}},  {13, {"PANTS"}},  {14, {"SHOE", "BOOT"}},
      {15, {"HEADACC"}}, {16, {"GLASSES"}}, {17, {"HANDACC"}}, {18, {"MISC"}}};
  for (const auto& c : pk.catalog) {
    auto k = kinds.find(Number(c.categoryName));
    if (k == kinds.end()) continue;
    for (const auto& i : c.listItem) {
      const engine::Skin* s = pk.data->FindSkin(i.GetSkinName());
      // A missing skin is reported by EveryCatalogItemHasItsSkinAndThumbnail, so it is not
      // reported a second time here.
      if (!s) continue;
      for (const auto& e : *s) {
        const std::string& slot = pk.data->slots[static_cast<size_t>(e.slot)].name;
        bool ok = false;
        // One matching prefix is enough for an entry, but every entry of the skin must find one. A
        // single stray piece therefore fails the item.
        for (const auto& prefix : k->second) ok |= slot.rfind(prefix, 0) == 0;
        EXPECT_TRUE(ok) << i.GetSkinName() << " draws on " << slot;
      }
    }
  }
  // A slot's index is its place in the setup draw order, and lower indices are drawn first, so
  // further back.
  auto at = [&](const char* s) { return pk.data->FindSlotIndex(s); };
  // Each pair reads as back, then front. Pairs chain: PANTS_HIPS before SKIRT, SKIRT before SHIRT
  // and SHIRT before JACKET also put the trousers' hips behind the jacket.
  const std::vector<std::pair<const char*, const char*>> behind = {
      {"BackHair_Long_01", "TORSO"},  {"BackHair_01", "TORSO"},   {"Pigtail_Back_01", "TORSO"},
      {"LEG_L", "DRESS_SKIRT"},       {"LEG_R", "PANTS_LEG_R"},   {"SHOE_L", "PANTS_LEG_L"},    {"PANTS_LEG_R", "BOOT_L"},      {"BOOT_R", "SKIRT"},
      {"PANTS_HIPS", "SKIRT"},        {"SKIRT", "SHIRT"},         {"SHIRT", "JACKET"},
      {"DRESS_TOP", "JACKET"},        {"TORSO", "SHOULDER_L"},    {"SHIRT_ARM_UP_L", "JACKET_ARM_UP_L"},
      {"HAND_Default_R", "HANDACC_R"}, {"HEAD", "EYES"},          {"EYES", "FrontHair_01"},
      {"BROWS", "FrontHair_02"},      {"FrontHair_01", "GLASSES"}, {"FrontHair_01", "HEADACC"},
      {"MidHair_01", "EARRING_L"},    {"HEADACC_BACK", "TORSO"}};
  for (const auto& [back, front] : behind) {
    // A missing slot gives a negative index, which would pass the comparison below as the furthest
    // back. Both names are therefore checked first.
    ASSERT_GE(at(back), 0) << back;
    ASSERT_GE(at(front), 0) << front;
    EXPECT_LT(at(back), at(front)) << back << " should be drawn behind " << front;
  }
}

// ---- starter outfits -----------------------------------------------------------------------------

TEST_F(DollContent, StarterOutfitsParseAndNameExistingSkins) {
  ASSERT_GE(pk.looks.size(), 8u);
  // A set drops repeats, so equal sizes mean that no starter outfit is listed twice.
  std::set<std::string> distinct(pk.looks.begin(), pk.looks.end());
  EXPECT_EQ(distinct.size(), pk.looks.size());
  for (const auto& line : pk.looks) {
    const Outfit o = R::Split(line);
    // Entries 0 to 18 stand for categories 1 to 19, and entries 19 and 20 hold the upper and lower
    // hair colours. The code below reads fixed positions, so a wrong count has to stop the test.
    ASSERT_EQ(o.size(), 21u) << line;
    // Splitting and joining must give back the same text, so nothing is lost when an outfit passes
    // through both.
    EXPECT_EQ(R::Join(o), line);
    for (size_t i = 0; i < o.size(); ++i) {
      if (o[i] == R::kBase) continue;
      // An entry is category, slash, item name. The category's number must be the position plus
      // one, so entry 8 has to begin with 9.
      const std::string cat = o[i].substr(0, o[i].find('/')), name = o[i].substr(o[i].find('/') + 1);
      ASSERT_EQ(Number(cat), static_cast<int>(i) + 1) << o[i] << " in entry " << i;
      // The last two entries are numbered 20 and 21, which are not catalog categories, so their
      // names are looked up among the hair colours at catalog index 2.
      if (i == 19 || i == 20) {
        const ItemData* colour = nullptr;
        for (const auto& it : pk.catalog[2].listItem)
          if (it.itemName == name) colour = &it;
        ASSERT_TRUE(colour) << o[i];
        // Entry 19 must find a colour whose posCell is 1 and entry 20 one whose posCell is 2, so a
        // colour made for the other layer fails.
        EXPECT_EQ(static_cast<int>(colour->posCell), static_cast<int>(i) - 18) << o[i] << ": layer";
      } else if (i == 18) {
        // A skin tone is a colour and not a skin, so it is looked up in the catalog instead of the
        // skeleton.
        bool found = false;
        for (const auto& it : pk.catalog[18].listItem) found |= it.itemName == name;
        EXPECT_TRUE(found) << o[i];
      } else {
        EXPECT_TRUE(pk.data->FindSkin(o[i])) << o[i];
      }
    }
    // Hair, eyebrows, eyes and mouth may not be left bare in a starter outfit.
    for (size_t i : {1u, 3u, 4u, 6u}) EXPECT_NE(o[i], R::kBase) << "entry " << i << " of " << line;
    // With a dress, the shirt, jacket, skirt and pants entries must be bare. Without one, a shirt
    // is required together with exactly one of skirt or pants; a jacket is then optional.
    if (o[8] != R::kBase) {
      for (size_t i : {9u, 10u, 11u, 12u}) EXPECT_EQ(o[i], R::kBase) << "a dress excludes entry " << i;
    } else {
      EXPECT_TRUE(o[9] != R::kBase && (o[11] != R::kBase) != (o[12] != R::kBase)) << line;
    }
  }
}

// ---- the doll in a scene: tints and animations --------------------------------------------------

struct DollScene : DollContent {
  engine::World world;
  engine::SkeletonRenderer* view = nullptr;
  CharacterController* doll = nullptr;
  void SetUp() override {
    DollContent::SetUp();
    // A fatal check or a skip in the base SetUp only returns from that function. Without this line
    // the setup would go on with a missing skeleton.
    if (HasFatalFailure() || IsSkipped()) return;
    engine::Node* cat = world.CreateRoot("CategoryController");
    // The node is inactive while dataDefault is filled in, so the component already has its
    // catalog text when the node becomes active.
    cat->SetActive(false);
    cat->AddComponent<CategoryController>()->dataDefault = pk.catalogText;
    cat->SetActive(true);
    engine::Node* n = world.CreateRoot("Doll");
    view = n->AddComponent<engine::SkeletonRenderer>(pk.data);
    doll = n->AddComponent<CharacterController>();
    doll->skeletonAnimation = view;
    doll->tracks = pk.tracks;
  }
  // Setting combinedSkins alone changes only the list; DrawOutfit is what brings it to the
  // skeleton.
  void Wear(const std::string& outfit) {
    doll->combinedSkins = R::Split(outfit);
    doll->DrawOutfit();
  }
  // A missing slot is recorded as a failure, and a shared stand-by slot is returned so the test
  // can carry on without following a null pointer.
  engine::Slot& Slot(const std::string& name) {
    engine::Slot* s = view->skeleton()->FindSlot(name);
    EXPECT_TRUE(s) << name;
    static engine::Slot none;
    return s ? *s : none;
  }
  bool Shows(const std::string& slot) { return Slot(slot).attachment != nullptr; }
};

TEST_F(DollScene, TintsReachTheNamedSlots) {
  const Outfit look = R::Split(pk.looks.front());
  Wear(pk.looks.front());
  // Entries 18, 19 and 20 hold the skin tone and the two hair colours. The part after the slash is
  // the item name; the category is given outright because the hair entries carry other numbers.
  const ItemData* tone = CategoryController::GetItemInCategory("19_SkinColor", look[18].substr(look[18].find('/') + 1));
  const ItemData* up = CategoryController::GetItemInCategory("03_HairColor", look[19].substr(look[19].find('/') + 1));
  const ItemData* down = CategoryController::GetItemInCategory("03_HairColor", look[20].substr(look[20].find('/') + 1));
  ASSERT_TRUE(tone && up && down);
  struct Table {
    const std::vector<std::string>& slots;
    engine::Color colour;
  };
  // Each group of slots must have exactly the main colour of its own item, which also shows that
  // the upper and lower hair colours are not mixed up.
  for (const Table& t : {Table{CharacterController::SkinSlots(), tone->GetColorMain()},
                         Table{CharacterController::HairUpSlots(), up->GetColorMain()},
                         Table{CharacterController::HairDownSlots(), down->GetColorMain()}})
    for (const auto& s : t.slots) EXPECT_EQ(Slot(s).color, t.colour) << s;
  // The art the tints colour must live on those slots: skin parts of the default skin, and
  // every hair item, draw only on tinted slots; and a tinted slot is drawn light.
  std::set<std::string> skin(CharacterController::SkinSlots().begin(), CharacterController::SkinSlots().end());
  // The two hair layers are joined because an item may draw on either; what matters is that some
  // tint reaches each of its slots.
  std::set<std::string> hair(CharacterController::HairUpSlots().begin(), CharacterController::HairUpSlots().end());
  hair.insert(CharacterController::HairDownSlots().begin(), CharacterController::HairDownSlots().end());
  for (const auto& e : *pk.data->defaultSkin) {
    const std::string& slot = pk.data->slots[static_cast<size_t>(e.slot)].name;
    // Body parts are recognised by slot name, since the default skin may hold other pieces that
    // take no skin tone.
    const bool bodyPart = slot == "HEAD" || slot == "TORSO" || slot.rfind("LEG_", 0) == 0 || slot.rfind("SHOULDER", 0) == 0 ||
                          slot.rfind("FOREARM", 0) == 0 || slot.rfind("HAND_", 0) == 0;
    if (bodyPart) {
      EXPECT_TRUE(skin.count(slot)) << "body part on untinted slot " << slot;
    }
  }
  for (const auto& i : Category(2)->listItem)
    for (const auto& e : *pk.data->FindSkin(i.GetSkinName()))
      EXPECT_TRUE(hair.count(pk.data->slots[static_cast<size_t>(e.slot)].name))
          << i.GetSkinName() << " draws on untinted " << pk.data->slots[static_cast<size_t>(e.slot)].name;
  // The default outfit's layer names ("00_L", "00_R") find their natural colours: the bare art
  // is white, which no player should meet as a starting look.
  Outfit o = look;
  o[19] = R::kHairUpNone;
  o[20] = R::kHairDownNone;
  Wear(R::Join(o));
  // Only the upper layer is looked at here; the next test covers both layers of the default
  // outfit.
  const ItemData* natural = CategoryController::GetItemInCategory("03_HairColor", "00_L");
  ASSERT_TRUE(natural);
  EXPECT_EQ(Slot("FrontHair_01").color, natural->GetColorMain());
  EXPECT_NE(Slot("FrontHair_01").color, engine::Color::White());
}

// A free look starts from the catalog's default outfit: both hair layers must find a colour of
// their own layer, and the feet must wear the default shoes.
TEST_F(DollScene, TheDefaultOutfitHasHairColourOnBothLayersAndShoes) {
  const Outfit o = R::DefaultOutfit();
  ASSERT_GE(o.size(), 21u);
  struct Layer {
    size_t entry;
    Tool::POSITION_CELL pos;
    const std::vector<std::string>& slots;
  };
  // Both layers go through the same checks: the entry finds a colour, the colour belongs to that
  // layer, and it reaches the layer's first slot.
  for (const Layer& l : {Layer{19, Tool::POSITION_CELL::LEFT, CharacterController::HairUpSlots()},
                         Layer{20, Tool::POSITION_CELL::RIGHT, CharacterController::HairDownSlots()}}) {
    const std::string name = o[l.entry].substr(o[l.entry].find('/') + 1);
    const ItemData* colour = CategoryController::GetItemInCategory("03_HairColor", name);
    ASSERT_TRUE(colour) << o[l.entry] << " finds no hair colour";
    EXPECT_EQ(colour->posCell, l.pos) << o[l.entry];
    ASSERT_FALSE(colour->colorData.empty()) << o[l.entry];
    EXPECT_FALSE(colour->isShow) << o[l.entry] << " is the default's own colour, not a grid cell";
    EXPECT_EQ(colour->cost, 0) << o[l.entry];
    const engine::Color c = colour->GetColorMain();
    // It is enough for the smallest channel to be below 0.8. A cream of 0.95, 0.9, 0.85 fails,
    // while a blond of 0.9, 0.8, 0.6 passes because of its blue.
    EXPECT_LT(std::min({c.r, c.g, c.b}), 0.8f) << o[l.entry] << " is too pale to read as hair";
    doll->ResetItem();
    EXPECT_EQ(Slot(l.slots.front()).color, c) << l.slots.front();
  }
  ASSERT_NE(o[13], R::kBase) << "the default outfit has bare feet";
  // GetItemDefault takes the category number, 14, while the outfit is indexed from zero, so the
  // same shoes sit in entry 13.
  const ItemData* shoes = CategoryController::GetItemDefault(14);
  ASSERT_TRUE(shoes);
  EXPECT_TRUE(shoes->isShow && shoes->cost == 0) << shoes->GetSkinName();
  EXPECT_EQ(o[13], shoes->GetSkinName());
  const engine::Skin* skin = pk.data->FindSkin(o[13]);
  ASSERT_TRUE(skin && !skin->empty()) << o[13];
  doll->ResetItem();
  bool shown = false;
  // Compares attachment pointers, so a slot counts only when it shows this skin's own piece and
  // not another one on the same slot.
  for (const auto& e : *skin) shown |= view->skeleton()->slots()[static_cast<size_t>(e.slot)].attachment == e.attachment;
  EXPECT_TRUE(shown) << o[13] << " draws nothing on the default doll";
}

TEST_F(DollScene, EveryItemShowsInEveryAnimation) {
  ASSERT_EQ(pk.tracks.size(), 8u);
  for (const auto& c : pk.catalog) {
    const int n = Number(c.categoryName);
    if (n == 1 || n == 3 || n == 19) continue;
    for (const auto& item : c.listItem) {
      // Each item goes on a new copy of the default outfit, so a dress tried earlier cannot hide a
      // shirt tried later.
      Outfit o = R::DefaultOutfit();
      ASSERT_TRUE(R::Wear(o, item).has_value()) << item.GetSkinName();
      doll->combinedSkins = o;
      doll->DrawOutfit();
      const engine::Skin* s = pk.data->FindSkin(item.GetSkinName());
      for (const auto& name : pk.tracks) {
        const engine::Animation* a = pk.data->FindAnimation(name);
        // The middle of each animation is sampled. The skeleton is not reset between tracks, so
        // what one track leaves behind is still there when the next is applied.
        a->Apply(*view->skeleton(), a->duration * 0.5f, false);
        for (const auto& e : *s) {
          const auto& slot = view->skeleton()->slots()[static_cast<size_t>(e.slot)];
          // A skin entry is seen whenever its slot asks for its name; the eyes' closed
          // attachment only during blinks.
          if (slot.attachmentName == e.name) {
            // When the slot asks for the name this item supplies, the piece shown must be the
            // item's own, not one from another skin under the same name.
            EXPECT_EQ(slot.attachment, e.attachment) << item.GetSkinName();
          }
        }
        // The check above passes when no slot asks for any of the item's names, so at least one
        // piece must also be really on show.
        bool visible = false;
        for (const auto& e : *s)
          visible |= view->skeleton()->slots()[static_cast<size_t>(e.slot)].attachment == e.attachment;
        EXPECT_TRUE(visible) << item.GetSkinName() << " shows nothing in " << name;
      }
    }
  }
}

TEST_F(DollScene, PoseHandsShowOnlyInTheirPoses) {
  Wear(pk.looks.front());
  const std::vector<std::string> hands = {"HAND_Default_L", "HAND_Default_R", "HAND_Pose01_R", "HAND_Pose02_R",
                                          "HAND_Pose03_R",  "HAND_Lose_L",    "HAND_Lose_R"};
  // Rows 5 to 7 expect the same hands as rows 1 to 3, being the looping versions of those poses.
  // Row 4 is the only one that replaces both default hands.
  struct Row {
    int index;
    std::set<std::string> shown;  // mid-animation
  };
  const std::vector<Row> rows = {{0, {"HAND_Default_L", "HAND_Default_R"}},
                                 {1, {"HAND_Default_L", "HAND_Pose01_R"}},
                                 {2, {"HAND_Default_L", "HAND_Pose02_R"}},
                                 {3, {"HAND_Default_L", "HAND_Pose03_R"}},
                                 {4, {"HAND_Lose_L", "HAND_Lose_R"}},
                                 {5, {"HAND_Default_L", "HAND_Pose01_R"}},
                                 {6, {"HAND_Default_L", "HAND_Pose02_R"}},
                                 {7, {"HAND_Default_L", "HAND_Pose03_R"}}};
  // Straight after setting up, before any animation: default hands only.
  for (const auto& h : hands) EXPECT_EQ(Shows(h), h == "HAND_Default_L" || h == "HAND_Default_R") << h;
  for (const Row& r : rows) {
    const engine::Animation* a = pk.data->FindAnimation(pk.tracks[static_cast<size_t>(r.index)]);
    ASSERT_TRUE(a);
    a->Apply(*view->skeleton(), a->duration * 0.4f, false);
    // Shown and expected must agree for all seven hands, so an extra hand left visible fails just
    // as a missing one does.
    for (const auto& h : hands) EXPECT_EQ(Shows(h), r.shown.count(h) > 0) << a->name << ": " << h;
    // Back to idle from the middle of the pose: the default hands return.
    const engine::Animation* idle = pk.data->FindAnimation(pk.tracks[0]);
    // There is no return to the setup pose first, so applying idle must itself bring the default
    // hands back.
    idle->Apply(*view->skeleton(), 0.5f, true);
    for (const auto& h : hands) EXPECT_EQ(Shows(h), h == "HAND_Default_L" || h == "HAND_Default_R") << "idle after " << a->name << ": " << h;
  }
}

TEST_F(DollScene, AnimationsCompleteAndLoopAsAsked) {
  Wear(pk.looks.front());
  auto* state = view->state();
  std::vector<std::string> completed;
  // The listener holds a reference to the local vector and is never removed, so the state must not
  // be updated after this test's body ends.
  state->AddCompleteListener([&](int, const std::string& name) { completed.push_back(name); });
  for (int index = 0; index <= 7; ++index) {
    const engine::Animation* a = pk.data->FindAnimation(pk.tracks[static_cast<size_t>(index)]);
    ASSERT_TRUE(a) << pk.tracks[static_cast<size_t>(index)];
    EXPECT_GT(a->duration, 0.8f) << a->name;
    EXPECT_LT(a->duration, 10.0f) << a->name;
    // Index 0 is idle and 4 to 7 are looping tracks; 1 to 3 are one-shots.
    const bool loops = index == 0 || index >= 4;
    completed.clear();
    state->SetAnimation(0, a, loops);
    // Runs two and a half lengths plus two frames at 30 a second. A 2 s track gets 152 frames,
    // about 5.07 s: a loop completes at 2 s and 4 s but not yet at 6 s. Stopping midway between
    // completions keeps rounding from changing the count.
    for (int f = 0; f < static_cast<int>(a->duration * 2.5f * 30) + 2; ++f) state->Update(1 / 30.0f);
    const long n = std::count(completed.begin(), completed.end(), a->name);
    EXPECT_EQ(n, loops ? 2 : 1) << a->name << (loops ? " should complete once per loop" : " should complete once");
  }
  // The game's own switch: pose 2 with loop asked plays its looping variant; back-to-idle after
  // a one-shot returns to the idle loop.
  doll->ChangeAnimation(2, false, true);
  // The looping variant of a pose sits four places after its one-shot, so pose 2 becomes track 6.
  EXPECT_EQ(doll->CurrentAnimation(), pk.tracks[6]);
  world.RunUpdate();  // Start subscribes the back-to-idle handler, as in the scene
  doll->ChangeAnimation(1, true, false);
  // These 120 frames are 4 s, so the one-shot has to finish within that time for idle to be back.
  for (int f = 0; f < 120; ++f) state->Update(1 / 30.0f);
  EXPECT_EQ(doll->CurrentAnimation(), pk.tracks[0]);
}

TEST_F(DollScene, IdleBreathesAndBlinksEveryFewSeconds) {
  Wear(pk.looks.front());
  engine::Skeleton& sk = *view->skeleton();
  const engine::Animation* idle = pk.data->FindAnimation(pk.tracks[0]);
  const int eyes = sk.FindSlotIndex("EYES");
  engine::Bone* torso = sk.FindBone("torso");
  ASSERT_TRUE(idle && eyes >= 0 && torso);
  std::vector<float> closings;
  bool closed = false;
  float maxScale = 0, minScale = 2;
  // Samples three idle lengths in steps of 0.01 s with looping on, so the gap between the last
  // blink of one round and the first of the next is measured too.
  for (float t = 0; t < idle->duration * 3; t += 0.01f) {
    idle->Apply(sk, t, true);
    const bool now = engine::skel::NameOf(sk.slots()[static_cast<size_t>(eyes)].attachmentName) == "eyes_closed";
    // Only the change from open to closed is recorded; a blink spanning several samples counts
    // once, at its start.
    if (now && !closed) closings.push_back(t);
    closed = now;
    maxScale = std::max(maxScale, torso->scaleY);
    minScale = std::min(minScale, torso->scaleY);
  }
  // Three closings give at least two gaps to compare; with fewer, the loop below would check
  // little or nothing.
  ASSERT_GE(closings.size(), 3u);
  for (size_t i = 1; i < closings.size(); ++i) {
    EXPECT_GE(closings[i] - closings[i - 1], 3.0f) << "blink " << i;
    EXPECT_LE(closings[i] - closings[i - 1], 5.0f) << "blink " << i;
  }
  // Breathing stretches the torso by one percent: its vertical scale moves between 1 and 1.01.
  EXPECT_NEAR(minScale, 1.0f, 0.002f);
  EXPECT_NEAR(maxScale, 1.01f, 0.002f);
}

TEST_F(DollScene, LoopsJoinUpAndPosesEndInTheSetupPose) {
  Wear(pk.looks.front());
  engine::Skeleton& sk = *view->skeleton();
  // Returns the world position of each bone at time t. Resetting the bones first keeps the
  // previous pose out of the result, and the world transforms must be updated before positions are
  // read. Looping is off so that t equal to the duration means the end, not a return to zero.
  auto pose = [&](const engine::Animation* a, float t) {
    sk.SetBonesToSetupPose();
    a->Apply(sk, t, false);
    sk.UpdateWorldTransform();
    std::vector<engine::Vec2> at;
    for (const auto& b : sk.bones()) at.push_back(b.WorldPosition());
    return at;
  };
  for (size_t index = 0; index < pk.tracks.size(); ++index) {
    const engine::Animation* a = pk.data->FindAnimation(pk.tracks[index]);
    ASSERT_TRUE(a);
    const auto first = pose(a, 0), last = pose(a, a->duration);
    sk.SetBonesToSetupPose();
    sk.UpdateWorldTransform();
    std::vector<engine::Vec2> setup;
    for (const auto& b : sk.bones()) setup.push_back(b.WorldPosition());
    for (size_t b = 0; b < first.size(); ++b) {
      // Start and end must agree within half a unit for every track. For a loop this means no
      // visible jump when it starts over.
      EXPECT_NEAR(first[b].x, last[b].x, 0.5f) << a->name << " bone " << sk.bones()[b].data->name;
      EXPECT_NEAR(first[b].y, last[b].y, 0.5f) << a->name << " bone " << sk.bones()[b].data->name;
      if (index >= 1 && index <= 3) {  // one-shots hand back to idle from the setup pose
        EXPECT_NEAR(last[b].x, setup[b].x, 0.5f) << a->name << " bone " << sk.bones()[b].data->name;
        EXPECT_NEAR(last[b].y, setup[b].y, 0.5f) << a->name << " bone " << sk.bones()[b].data->name;
      }
    }
  }
}

}  // namespace

namespace {

// While the hand is at the mouth (0.4 s to 0.9 s) the kissing arm's forearm, sleeves and hands
// draw in front of every hair slot (they passed behind the side hair before); the kiss starts
// and ends in the setup order, so idle and the other poses are unaffected.
TEST_F(DollContent, TheKissDrawsTheRightForearmInFrontOfTheHair) {
  const std::vector<std::string> arm = {"FOREARM_R", "HAND_Default_R", "SHIRT_ARM_LO_R", "DRESS_ARM_LO_R",
                                        "JACKET_ARM_LO_R", "HAND_Pose03_R"};
  // Hair slots are picked out by name and kept as indices, so hair slots added later under such
  // names are covered without touching the test.
  std::vector<int> hair;
  for (const auto& s : pk.data->slots)
    if (s.name.find("Hair") != std::string::npos || s.name.find("Pigtail") != std::string::npos) hair.push_back(s.index);
  // Guards the name search: if it found few or no slots, the comparison with the front hair would
  // prove little.
  ASSERT_GE(hair.size(), 20u);
  std::vector<int> setup(pk.data->slots.size());
  // The setup order draws slot 0 first, then 1, and so on, so it is simply each index at its own
  // place.
  for (size_t i = 0; i < setup.size(); ++i) setup[i] = static_cast<int>(i);
  for (const char* name : {"pose_kiss", "pose_kiss_loop"}) {
    const engine::Animation* a = pk.data->FindAnimation(name);
    ASSERT_TRUE(a) << name;
    EXPECT_FALSE(a->drawOrder.empty()) << name << " has no draw-order key";
    engine::Skeleton sk(pk.data);
    // The first and last times are the edges of the span in which the arm must be in front, and
    // the middle one lies inside it.
    for (float t : {0.4f, 0.65f, 0.9f}) {
      a->Apply(sk, t, false);
      std::vector<size_t> place(sk.drawOrder().size());
      // Turns the draw order around: it lists slots by place, and this gives the place of each
      // slot. For an order of 0, 2, 1, slot 2 is at place 1 and slot 1 at place 2.
      for (size_t i = 0; i < place.size(); ++i) place[static_cast<size_t>(sk.drawOrder()[i])] = i;
      size_t frontHair = 0;
      // The highest place of any hair slot is the one drawn last, so an arm piece beyond it is in
      // front of all the hair.
      for (int h : hair) frontHair = std::max(frontHair, place[static_cast<size_t>(h)]);
      for (const std::string& s : arm) {
        const int slot = pk.data->FindSlotIndex(s);
        ASSERT_GE(slot, 0) << s;
        EXPECT_GT(place[static_cast<size_t>(slot)], frontHair) << name << " at " << t << ": " << s;
      }
    }
    // The same skeleton is used again after the mid-kiss samples, so applying time 0 must really
    // put the order back, not just leave it alone.
    for (float t : {0.0f, a->duration}) {
      a->Apply(sk, t, false);
      EXPECT_EQ(sk.drawOrder(), setup) << name << " at " << t;
    }
  }
  // Only the tracks whose names begin with pose_kiss may carry draw-order keys, which covers the
  // one-shot and its loop.
  for (const auto& a : pk.data->animations) {
    if (a.name.rfind("pose_kiss", 0) != 0) {
      EXPECT_TRUE(a.drawOrder.empty()) << a.name;
    }
  }
}

}  // namespace

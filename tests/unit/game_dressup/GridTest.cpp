// Tabs and the item grid: which categories get tabs, which items each category's grid lists
// and how they are cut into rows, wearing and taking off by tap, the advertisement cell, the
// badges of locked, hinted and hair-layer items, and unlocking.
#include "DressUpFixture.h"

#include "engine/ui/Image.h"
#include "game/system/DataBaseManager.h"

namespace dressup {
namespace {

using CoreUI::BuildRows;

// Listed items of a packaged category, in catalog order.
std::vector<std::string> Listed(const std::string& category) {
  std::vector<std::string> out;
  // Walks the coordinator's own category list, so a test that switches isShow sees the change here
  // too. The names carry no category prefix, which makes the result directly comparable with
  // Items(); an unknown category gives an empty list.
  for (const auto& c : SimpleDoll::CategoryController::CategoryDataList())
    if (c.categoryName == category)
      for (const auto& i : c.listItem)
        if (i.isShow) out.push_back(i.itemName);
  return out;
}

TEST_F(DressUp, TabsAreTheShownCategoriesInCatalogOrderWithTheFirstHighlighted) {
  Open();
  std::vector<std::string> expected;
  for (const auto& c : SimpleDoll::CategoryController::CategoryDataList())
    if (c.isShow) expected.push_back(c.categoryName);
  // An assertion, not an expectation: front() on an empty vector is undefined, so the test has to
  // stop here if no category is shown.
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(expected.front(), "01_Pose") << "the pose category is not a wardrobe tab";

  std::vector<std::string> shown;
  int highlighted = 0;
  for (auto& t : screen->tabs) {
    // Inactive tabs are spares and their data says nothing about the catalog.
    if (!t->node().activeSelf()) continue;
    shown.push_back(t->myData.categoryName);
    if (t->IsChoosed()) {
      ++highlighted;
      EXPECT_EQ(t->myData.categoryName, expected.front());
    }
    EXPECT_NE(t->icon->sprite, nullptr) << t->myData.categoryName << " has its tab icon";
  }
  EXPECT_EQ(shown, expected);
  // The loop accepts a highlighted tab if it is the first category, but it would also pass with no
  // highlight. The count closes that gap.
  EXPECT_EQ(highlighted, 1);
  EXPECT_EQ(screen->GetCurrentTab()->categoryName, expected.front());
}

TEST_F(DressUp, AHiddenCategoryLosesItsTabAndTheSpareTabsHide) {
  // Taken by reference, because a copy would leave the coordinator's flag as it was. The flag
  // changes before Open, so the screen fills its tabs from the edited list.
  for (auto& c : SimpleDoll::CategoryController::CategoryDataList())
    if (c.categoryName == "16_Glasses") c.isShow = false;
  Open();
  int active = 0;
  for (auto& t : screen->tabs) {
    if (!t->node().activeSelf()) continue;
    ++active;
    EXPECT_NE(t->myData.categoryName, "16_Glasses");
  }
  // A fixed number tied to the packaged catalog: 18 shown categories less the glasses. Adding or
  // hiding a category there means changing it.
  EXPECT_EQ(active, 17);
  EXPECT_FALSE(screen->tabs.back()->node().activeSelf());
}

TEST_F(DressUp, EachTabShowsItsListedItemsFourToARow) {
  Open();
  // 02_Hair stands at both ends of the list, so the last round checks a grid that is refilled
  // after other categories have used it.
  for (const char* category : {"02_Hair", "03_HairColor", "09_Dress", "14_Shoes", "19_SkinColor", "02_Hair"}) {
    SCOPED_TRACE(category);
    // If the screen opens on this category no tab is tapped, and the checks then cover the grid as
    // Show() filled it.
    if (screen->GetCurrentTab()->categoryName != category) SelectTab(category);
    const std::vector<std::string> listed = Listed(category);
    EXPECT_EQ(Items(), listed) << "unlisted items stay out, the rest keep catalog order";
    const auto rows = Rows();
    // Division rounded up: 11 items give (11 + 3) / 4 = 3 rows, 8 items give 11 / 4 = 2. It holds
    // for categories that list something; with nothing listed BuildRows still returns one row.
    ASSERT_EQ(rows.size(), (listed.size() + 3) / 4);
    // Writing r + 1 < size keeps the unsigned arithmetic from wrapping when there are no rows. The
    // last row is left out because it may be shorter.
    for (size_t r = 0; r + 1 < rows.size(); ++r) EXPECT_EQ(rows[r].size(), 4u);
    EXPECT_EQ(screen->GetCurrentTab()->categoryName, category);
    for (auto& t : screen->tabs) {
      if (!t->node().activeSelf()) continue;
      EXPECT_EQ(t->IsChoosed(), t->myData.categoryName == category);
    }
  }
}

// A plain TEST without the fixture: BuildRows works on a category made by hand, so neither scene
// nor packaged catalog is needed.
TEST(DressUpRows, RowsCutListedItemsAndNeverComeEmptyHanded) {
  auto category = [](int listed, int unlisted) {
    CategoryData c("12_Skirt");
    // Unlisted items between the listed ones, one after each listed item while they last.
    int l = 0, u = 0;
    while (l < listed || u < unlisted) {
      // Listed and unlisted alternate until one kind runs out, then the other fills the rest. For
      // 8 listed and 2 unlisted, S0 is shown, S1 hidden, S2 shown, S3 hidden, and S4 to S9 are
      // shown. With no listed items the first condition fails throughout and the whole category is
      // hidden.
      const bool show = l < listed && (u >= unlisted || l <= u);
      ItemData item("S" + std::to_string(l + u), "12_Skirt");
      item.isShow = show;
      c.listItem.push_back(item);
      (show ? l : u)++;
    }
    return std::make_shared<const CategoryData>(c);
  };
  // sizes holds the expected item count row by row. {0} means one row without items, not an
  // absence of rows. In the case of 8 listed and 2 unlisted the result is {4, 4}, because unlisted
  // items take no cell.
  struct Case {
    int listed, unlisted, perRow;
    std::vector<size_t> sizes;
  } cases[] = {
      {7, 0, 4, {4, 3}}, {8, 2, 4, {4, 4}}, {0, 5, 4, {0}}, {0, 0, 4, {0}}, {5, 0, 2, {2, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.listed << " listed, " << c.unlisted << " unlisted, " << c.perRow << " a row");
    const auto rows = BuildRows(category(c.listed, c.unlisted), c.perRow);
    // Has to stop the test on a mismatch, since the loop below indexes c.sizes by row number.
    ASSERT_EQ(rows.size(), c.sizes.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].index, static_cast<int>(r));
      EXPECT_EQ(rows[r].data.size(), c.sizes[r]);
    }
  }
}

TEST_F(DressUp, ARowWithFewerItemsHidesItsSpareCellsAndAnEmptyRowHidesItself) {
  Open();
  SelectTab("14_Shoes");  // 11 shoes: the third row holds three
  const auto rows = Rows();
  ASSERT_EQ(rows.back().size(), 3u);
  CoreUI::BodyTypeItem* last = Cell(rows.back().back());
  ASSERT_NE(last, nullptr);
  // The row component sits two levels above the cell's node. A change in the nesting of the row's
  // nodes breaks this climb, and the assertion below reports it.
  auto* row = last->node().parent()->parent()->GetComponent<CoreUI::BodyTypeRowItem>();
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->node().activeSelf());
  EXPECT_TRUE(row->items[2]->node().activeSelf());
  EXPECT_FALSE(row->items[3]->node().activeSelf());

  // Hands the drawn row an empty item list directly, the same shape BuildRows produces for a
  // category with nothing listed.
  row->SetData(CoreUI::BodyTypeItemData(0, screen->GetCurrentTab(), {}));
  EXPECT_FALSE(row->node().activeSelf());
}

TEST_F(DressUp, TappingAnItemWearsItAndTappingItAgainTakesItOff) {
  Open();
  SelectTab("14_Shoes");
  ASSERT_EQ(Worn("14_Shoes"), "Sneakers") << "the default outfit's shoes";
  Tap("Boots");
  EXPECT_EQ(Worn("14_Shoes"), "Boots");
  // Cells are looked up again after a tap instead of being kept in a variable: Cell() may scroll,
  // and a recycled row view can then be showing other items.
  EXPECT_TRUE(Cell("Boots")->isChoosed);
  EXPECT_TRUE(On(Cell("Boots")->selectionGO));
  EXPECT_FALSE(Cell("Sneakers")->isChoosed);
  ASSERT_TRUE(screen->currentItem.has_value());
  EXPECT_EQ(screen->currentItem->itemName, "Boots");

  Tap("Sandals");
  EXPECT_EQ(Worn("14_Shoes"), "Sandals") << "one pair at a time";
  EXPECT_FALSE(Cell("Boots")->isChoosed);

  Tap("Sandals");
  // Shoes have a default to fall back on, so taking a pair off does not leave the category empty.
  // Skirts and dresses, by contrast, come back as an empty string in the dress test.
  EXPECT_EQ(Worn("14_Shoes"), "Sneakers") << "taken off, back to the category's default";
  EXPECT_FALSE(Cell("Sandals")->isChoosed);
  EXPECT_TRUE(Cell("Sneakers")->isChoosed);
  // Sneakers are worn again, yet they do not become the current item: the fallback is not a choice
  // made by tapping.
  EXPECT_FALSE(screen->currentItem.has_value());
}

TEST_F(DressUp, ADressTakesOffTopAndBottomAndTheirTabsShowIt) {
  Open();
  SelectTab("12_Skirt");
  Tap("Flared");
  // Without this the later check for an empty skirt would prove nothing, as the skirt might never
  // have been put on.
  ASSERT_EQ(Worn("12_Skirt"), "Flared");
  SelectTab("09_Dress");
  Tap("Sundress");
  EXPECT_EQ(Worn("09_Dress"), "Sundress");
  SelectTab("12_Skirt");
  EXPECT_EQ(Worn("12_Skirt"), "");
  EXPECT_FALSE(Cell("Flared")->isChoosed);
  // The same rule from the other side: a lower garment put on while a dress is worn removes the
  // dress.
  SelectTab("13_Pants");
  Tap("Jeans");
  SelectTab("09_Dress");
  EXPECT_EQ(Worn("09_Dress"), "") << "pants take the dress off";
  EXPECT_FALSE(Cell("Sundress")->isChoosed);
}

TEST_F(DressUp, HairColoursMarkTheirLayerAndBothLayersShowWorn) {
  Open();
  SelectTab("03_HairColor");
  Tap("Pink_R");
  // The second colour goes to the other hair layer, so it does not replace the first as a second
  // pair of shoes would. The _R item carries the lower mark and the _L item the upper one.
  Tap("Mint_L");
  CoreUI::BodyTypeItem* low = Cell("Pink_R");
  ASSERT_TRUE(low->hairpartImg->node().activeSelf());
  EXPECT_EQ(low->hairpartImg->sprite, low->hairpartDown);
  EXPECT_TRUE(low->isChoosed);
  CoreUI::BodyTypeItem* up = Cell("Mint_L");
  ASSERT_TRUE(up->hairpartImg->node().activeSelf());
  EXPECT_EQ(up->hairpartImg->sprite, up->hairpartUp);
  EXPECT_TRUE(up->isChoosed);
  // On() takes a node reference, so one is built from the icon's node. A missing icon becomes an
  // empty reference, which On() reports as false, and the test fails instead of crashing.
  EXPECT_TRUE(On(up->colorIcon ? engine::Ref<engine::Node>(&up->colorIcon->node()) : engine::Ref<engine::Node>()));
  EXPECT_TRUE(up->thumbnailPath().empty()) << "colour items show a swatch, not a thumbnail";
}

TEST_F(DressUp, CellsShowTheItemsThumbnail) {
  Open();
  SelectTab("17_HandAccs");
  CoreUI::BodyTypeItem* c = Cell("Teddy");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->thumbnailPath(), "Thumbnails/17_HandAccs_Teddy.png");
  ASSERT_NE(c->normalIcon->sprite, nullptr);
  // The path is known as soon as the cell is filled; the texture's name shows that the requested
  // picture really arrived and was put on the icon.
  EXPECT_EQ(c->normalIcon->sprite->texture->Name(), "Thumbnails/17_HandAccs_Teddy.png");
}

// ---- the advertisement cell ---------------------------------------------------------------

TEST_F(DressUp, TheAdvertisementCellTakesIndexFiveOnlyWithBothSwitchesOn) {
  struct Case {
    bool native, immersive, adCell;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "native " << c.native << " immersive " << c.immersive);
    // The first switch stays on, and the two that vary are native and immersive. The same screen
    // is opened again in each round, so the second round also checks that the earlier
    // advertisement cell is gone.
    SetSwitches({true, c.native, c.immersive});
    Open();
    SelectTab("09_Dress");
    std::vector<std::string> expected = Listed("09_Dress");
    // Index 5 with four cells a row is the second cell of the second row (5 = 4 + 1). The items
    // from there on move back by one place.
    if (c.adCell) expected.insert(expected.begin() + 5, "IMMERSIVE_AD");
    EXPECT_EQ(Items(), expected);
    if (!c.adCell) continue;
    CoreUI::BodyTypeItem* ad = Cell("IMMERSIVE_AD");
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(On(ad->immersiveAd));
    EXPECT_FALSE(ad->myBtn->node().activeSelf()) << "the advertisement is no item to tap";
    // Leaving and returning builds the grid again, which would show a second cell if the first had
    // been stored in the category itself.
    SelectTab("10_Shirt");
    SelectTab("09_Dress");
    EXPECT_EQ(Items(), expected) << "coming back never adds a second advertisement cell";
  }
}

TEST_F(DressUp, AnAdvertisementItemIsDrawnAsAnItemWhenTheSwitchesAreOff) {
  Open();
  SelectTab("02_Hair");
  CoreUI::BodyTypeItem* c = Cell("Bob");
  ASSERT_NE(c, nullptr);
  // Made by hand and given straight to a cell, because with the fixture's default switches the
  // grid lists no such item.
  ItemData ad("IMMERSIVE_AD", "02_Hair");
  c->Init(screen->GetCurrentTab(), &ad);
  EXPECT_FALSE(On(c->immersiveAd));
  EXPECT_TRUE(c->myBtn->node().activeSelf());
  // Compares the outfit as a whole, so a change in another category would show up as well.
  const std::string before = doll->GetDataAllItem();
  c->myBtn->onClick.Invoke();
  EXPECT_EQ(doll->GetDataAllItem(), before) << "a tap on it wears nothing";
}

// ---- locked items -------------------------------------------------------------------------

TEST_F(DressUp, ALockedItemAsksForAnAdvertisementBelowItsPriceAndForMoneyFromIt) {
  struct Case {
    int money;
    bool ad, coin;
  } cases[] = {{200, true, false}, {299, true, false}, {300, false, true}, {5000, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    // Set before Open, so the badges are drawn for this amount. With a price of 300, the values
    // 299 and 300 lie on either side of the limit.
    s->db->SetMoney(c.money);
    Open();
    SelectTab("12_Skirt");
    CoreUI::BodyTypeItem* pencil = Cell("Pencil");  // 300
    ASSERT_NE(pencil, nullptr);
    EXPECT_EQ(On(pencil->adsGO), c.ad);
    EXPECT_EQ(On(pencil->coinGO), c.coin);
    CoreUI::BodyTypeItem* free = Cell("Flared");
    EXPECT_FALSE(On(free->adsGO));
    EXPECT_FALSE(On(free->coinGO));
  }
}

TEST_F(DressUp, WithoutAnAdvertisementALockedItemStaysLockedAndUnworn) {
  for (bool wired : {false, true}) {
    SCOPED_TRACE(wired ? "the advertisement fails" : "no advertisement service");
    // The world holds a pointer to the fixture's services, so clearing the slot takes effect
    // without providing them again.
    if (!wired) NoAds();
    adAnswer = false;
    s->db->SetMoney(0);
    Open();
    SelectTab("12_Skirt");
    Tap("Tutu");
    EXPECT_EQ(Worn("12_Skirt"), "");
    EXPECT_FALSE(s->db->GetUnlockedItemUI("12_Skirt_Tutu"));
    EXPECT_TRUE(On(Cell("Tutu")->adsGO));
    EXPECT_TRUE(screen->lstAdsItemName.empty());
    // Puts back the slot that the first round cleared, so the second round reaches an
    // advertisement that answers false.
    services.showRewarded = [this](CoreUI::GameServices::Rewarded done) {
      ++rewardedAsks;
      done(adAnswer);
    };
  }
  // The round without a slot adds nothing to the counter; the one request comes from the round
  // whose advertisement fails.
  EXPECT_EQ(rewardedAsks, 1);
}

TEST_F(DressUp, AWatchedAdvertisementUnlocksWearsAndCountsTheItemForTheBonus) {
  s->db->SetMoney(0);
  // Must be set before the tap: the fixture's slot calls done() at once, inside the tap itself.
  adAnswer = true;
  Open();
  SelectTab("12_Skirt");
  Tap("Tutu");
  EXPECT_EQ(rewardedAsks, 1);
  EXPECT_EQ(Worn("12_Skirt"), "Tutu");
  EXPECT_TRUE(s->db->GetUnlockedItemUI("12_Skirt_Tutu"));
  EXPECT_EQ(screen->lstAdsItemName, std::vector<std::string>{"12_Skirt_Tutu"});
  EXPECT_FALSE(On(Cell("Tutu")->adsGO));

  Open();  // a later look, as after a restart: the flag is in the player record
  SelectTab("12_Skirt");
  EXPECT_FALSE(On(Cell("Tutu")->adsGO));
  EXPECT_FALSE(On(Cell("Tutu")->coinGO));
  EXPECT_TRUE(screen->lstAdsItemName.empty()) << "each look counts its own unlocks";
  // Two taps cover both putting on and taking off, whichever state the reopened look starts in.
  Tap("Tutu");
  Tap("Tutu");
  EXPECT_EQ(rewardedAsks, 1) << "an unlocked item never asks again";
}

TEST_F(DressUp, AMoneyLockedItemIsNotWornBeforeItIsBought) {
  // Well above the price of 300, so the item is locked by money and the advertisement path stays
  // out of it.
  s->db->SetMoney(1000);
  Open();
  SelectTab("12_Skirt");
  Tap("Pencil");
  EXPECT_EQ(Worn("12_Skirt"), "") << "the purchase popup decides";
  EXPECT_EQ(rewardedAsks, 0);
  EXPECT_EQ(s->db->GetMoney(), 1000);
}

TEST_F(DressUp, NewItemsCarryTheirBadge) {
  // Entries are category and item name joined by an underscore, the same form as the unlock keys.
  // Bow is not in the list and serves as the counterexample.
  s->db->newItems = {"15_HeadAccs_Tiara"};
  Open();
  SelectTab("15_HeadAccs");
  EXPECT_TRUE(On(Cell("Tiara")->newGO));
  EXPECT_FALSE(On(Cell("Bow")->newGO));
}

}  // namespace
}  // namespace dressup

namespace dressup {
namespace {

TEST_F(DressUp, ATabWhoseIconIsMissingStillShowsItsCategory) {
  // The scratch folder holds tab icons and nothing else. That is enough, because SetUp has already
  // read the catalog from the packaged folder.
  const fs::path scratch = s->dir / "data";
  fs::create_directories(scratch / "TabIcons");
  for (const auto& e : fs::directory_iterator(kData / "TabIcons"))
    if (e.path().filename() != "16_Glasses.png") fs::copy_file(e.path(), scratch / "TabIcons" / e.path().filename());
  auto factory = [](const engine::Bitmap& px, const std::string& name) {
    return std::make_shared<engine::Texture>(nullptr, px.width, px.height, name);
  };
  // Released first on purpose: plain assignment would construct the second Assets on the same
  // world while the first one was still alive.
  assets.reset();
  assets = std::make_unique<engine::Assets>(s->world, engine::DataFolder(scratch.string()), factory);
  Open();
  CoreUI::BodyTabItem* glasses = Tab("16_Glasses");
  ASSERT_NE(glasses, nullptr) << "shown without its icon";
  EXPECT_EQ(glasses->icon->sprite, nullptr);
  // A tab whose icon was copied does get its picture, so the empty glasses icon comes from the
  // missing file and not from a loader that finds nothing.
  ASSERT_NE(Tab("14_Shoes"), nullptr);
  EXPECT_NE(Tab("14_Shoes")->icon->sprite, nullptr);
  SelectTab("16_Glasses");
  EXPECT_EQ(screen->GetCurrentTab()->categoryName, "16_Glasses");
}

}  // namespace
}  // namespace dressup

namespace dressup {
namespace {

// Play scripts find tabs, cells and the advertisement cell by name; a row put away must not
// keep a name that a script would then find instead of the cell in sight.
TEST_F(DressUp, TabsAndCellsAreNamedForScripts) {
  // The advertisement cell needs both the native and the immersive switch, and the fixture leaves
  // the immersive one off.
  SetSwitches({true, true, true});
  Open();
  for (auto& t : screen->tabs) {
    if (t->node().activeSelf()) {
      EXPECT_EQ(t->node().name(), "Tab " + t->myData.categoryName);
    }
  }

  SelectTab("09_Dress");
  CoreUI::BodyTypeItem* ad = Cell("IMMERSIVE_AD");
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->node().name(), "IMMERSIVE_AD");
  CoreUI::BodyTypeItem* gown = Cell("BallGown");
  ASSERT_NE(gown, nullptr);
  EXPECT_EQ(gown->node().name(), "09_Dress_BallGown");
  // Compares node addresses: the name has to lead a script to the very cell in sight, not to
  // another node with the same name.
  EXPECT_EQ(s->world.Find("09_Dress_BallGown"), &gown->node());

  // Eyebrows fill fewer rows than dresses: the dress names leave with the rows put away.
  SelectTab("04_Eyebrows");
  EXPECT_EQ(s->world.Find("09_Dress_BallGown"), nullptr);
  EXPECT_EQ(s->world.Find("09_Dress_WeddingGown"), nullptr);
  CoreUI::BodyTypeItem* arch = Cell("SoftArch");
  ASSERT_NE(arch, nullptr);
  // The other half of the rule: reused cells take the new category's names, besides giving up the
  // old ones.
  EXPECT_EQ(s->world.Find("04_Eyebrows_SoftArch"), &arch->node());
}

}  // namespace
}  // namespace dressup

// The dress-up screen as a whole: free and battle looks, the hint items at the front of the
// categories, undo and shuffle, the analytics and interstitials of tab changes, gift drops,
// the tick, the submit bonus and back.
#include "DressUpFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/character/OutfitRules.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/screen/game/drop_gift/DropGiftItem.h"

namespace dressup {
namespace {

using CoreUI::GameScreen;

// The position relative to the node's anchors, which is what the expected offsets in these tests
// are written in.
engine::Vec2 Pos(const engine::Ref<engine::Button>& b) { return b->node().anchoredPosition(); }

// Allows half a unit on each axis for controls that have just finished sliding. The checks are not
// fatal, so one misplaced control does not hide the others.
void ExpectAt(engine::Vec2 got, engine::Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.5f) << what;
  EXPECT_NEAR(got.y, want.y, 0.5f) << what;
}

// ---- free and battle looks ----------------------------------------------------------------

TEST_F(DressUp, AFreeLookShowsTheCameraKeepsCatalogOrderAndHasNoHints) {
  // A theme of -1 asks for a free look; battle looks pass a theme number that starts at 1.
  Open(-1);
  EXPECT_TRUE(screen->takeashotBtn->node().activeSelf());
  EXPECT_FALSE(screen->tickBtn->node().activeSelf());
  EXPECT_TRUE(screen->lstHintItemName.empty());
  SelectTab("09_Dress");
  EXPECT_EQ(Items().front(), "Sundress");
  SelectTab("14_Shoes");
  EXPECT_EQ(Items().front(), "Sneakers");
  // Sandals are a hint of theme 2 in the next test, so this also shows that the mark comes from
  // the theme and not from the item.
  for (const char* item : {"Sneakers", "Sandals", "Heels"}) EXPECT_FALSE(On(Cell(item)->likeGO)) << item;
}

TEST_F(DressUp, ABattleLookPutsTheThemesHintItemsFirstAndMarksThem) {
  struct Case {
    int theme;
    const char* category;
    const char* first;
  } cases[] = {
      {2, "14_Shoes", "Sandals"}, {2, "16_Glasses", "HeartShades"}, {5, "09_Dress", "EveningSlit"},
      {8, "13_Pants", "Yoga"},     {10, "17_HandAccs", "Teddy"},    {7, "18_Misc", "Scarf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "theme " << c.theme << " " << c.category);
    // The same screen is opened again for each case, so the hints of the previous theme have to be
    // replaced and not added to.
    Open(c.theme);
    EXPECT_TRUE(screen->tickBtn->node().activeSelf());
    EXPECT_FALSE(screen->takeashotBtn->node().activeSelf());
    // Themes count from 1 and the table from 0: theme 2 reads hintData[1].
    EXPECT_EQ(screen->lstHintItemName, screen->hintData[static_cast<size_t>(c.theme - 1)].items);
    SelectTab(c.category);
    const auto items = Items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), c.first);
    EXPECT_TRUE(On(Cell(c.first)->likeGO));
    // The last cell stands for the items without a hint, which must not carry the mark.
    EXPECT_FALSE(On(Cell(items.back())->likeGO));
  }
}

TEST_F(DressUp, HintItemsLeadInHintOrderAndTheRestKeepTheirOrder) {
  Open(1);
  // Two of the four names must be passed over: one matches no shoe and one belongs to the
  // trousers. That leaves Boots before Heels, in the order of this list and not of the catalog.
  screen->hintData[0].items = {"14_Shoes_Boots", "14_Shoes_Missing", "13_Pants_Yoga", "14_Shoes_Heels"};
  const CategoryData* shoes = nullptr;
  for (const auto& c : SimpleDoll::CategoryController::CategoryDataList())
    if (c.categoryName == "14_Shoes") shoes = &c;
  ASSERT_NE(shoes, nullptr);
  // Theme 1 reads the entry that was just overwritten.
  const CategoryData sorted = screen->StandardizedTabData(*shoes, 1);
  std::vector<std::string> expected = {"Boots", "Heels"};
  // The expected tail is the catalog order with the two leading items taken out, so each item
  // appears once.
  for (const auto& i : shoes->listItem)
    if (i.itemName != "Boots" && i.itemName != "Heels") expected.push_back(i.itemName);
  std::vector<std::string> got;
  for (const auto& i : sorted.listItem) got.push_back(i.itemName);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(sorted.categoryName, "14_Shoes");

  // The edited hints are still in place here, so an unchanged order proves that -1 does not look
  // at them.
  const CategoryData same = screen->StandardizedTabData(*shoes, -1);
  ASSERT_EQ(same.listItem.size(), shoes->listItem.size());
  EXPECT_EQ(same.listItem.front().itemName, shoes->listItem.front().itemName) << "a free look keeps the catalog order";
}

// Theme 5 is used throughout, so its hints sit at index 4 of both tables. The stored switch picks
// the table, and a remote replacement outranks it: the last case has the switch at 1 and still
// expects the replacement list.
TEST_F(DressUp, TheSecondBackgroundAndARemoteReplacementChooseTheHints) {
  struct Case {
    const char* what;
    int switchValue;
    bool replaced;
    std::vector<std::string> hints;
  } cases[] = {
      {"first background", 0, false, screen->hintData[4].items},
      {"second background", 1, false, screen->switchHintData[4].items},
      {"replaced", 1, true, {"09_Dress_ShirtDress", "14_Shoes_Boots"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s->db->SetSwitchBackground(5, c.switchValue);
    // The shell is shared by the cases, so an entry from an earlier round would otherwise still
    // apply.
    s->ui->bgConfigData.data.clear();
    if (c.replaced) {
      CoreUI::BackgroundConfigData entry;
      entry.id = 5;
      entry.isReplace = true;
      entry.replaceData.itemNames = c.hints;
      s->ui->bgConfigData.data.push_back(entry);
    }
    Open(5);
    EXPECT_EQ(screen->lstHintItemName, c.hints);
    SelectTab("09_Dress");
    // Cuts the category prefix off the first hint, so "09_Dress_ShirtDress" becomes "ShirtDress".
    // This relies on each of the three lists starting with a dress.
    const std::string want = c.hints.front().substr(std::string("09_Dress_").size());
    EXPECT_EQ(Items().front(), want);
  }
  // If both tables held the same hints for this theme, the first two cases could not tell them
  // apart.
  EXPECT_NE(screen->hintData[4].items, screen->switchHintData[4].items);
}

TEST_F(DressUp, EveryPackagedHintIsAListedCatalogItem) {
  for (const auto* table : {&screen->hintData, &screen->switchHintData}) {
    // Theme n is read at index n - 1, so a table with fewer entries would be read past its end for
    // theme 10.
    ASSERT_EQ(table->size(), 10u);
    for (const auto& theme : *table) {
      EXPECT_FALSE(theme.items.empty()) << theme.title;
      for (const std::string& key : theme.items) {
        // A hint key is the category name, an underscore and the item name. A match counts only
        // when the item and its category are both shown, because a hidden hint could never be
        // tapped.
        bool found = false;
        for (const auto& c : SimpleDoll::CategoryController::CategoryDataList())
          for (const auto& i : c.listItem)
            if (c.categoryName + "_" + i.itemName == key && i.isShow && c.isShow) found = true;
        EXPECT_TRUE(found) << theme.title << ": " << key;
      }
    }
  }
}

// ---- undo and shuffle ---------------------------------------------------------------------

TEST_F(DressUp, UndoReturnsToTheDefaultOutfitAndRedrawsTheGrid) {
  Open();
  SelectTab("14_Shoes");
  Tap("Boots");
  ASSERT_TRUE(Cell("Boots")->isChoosed);
  screen->undoBtn->onClick.Invoke();
  s->Step();
  // Compares the whole outfit string, so a leftover in another category would fail as well.
  EXPECT_EQ(doll->GetDataAllItem(), doll->GetDataDefault());
  EXPECT_FALSE(Cell("Boots")->isChoosed);
  // No item counts as the current one after undo, while the used list is filled again with what
  // the default outfit wears in the open category.
  EXPECT_FALSE(screen->currentItem.has_value());
  ASSERT_EQ(screen->lstUsedItem.size(), 1u) << "the default shoes";
  EXPECT_EQ(screen->lstUsedItem.front().itemName, "Sneakers");
  EXPECT_TRUE(Cell("Sneakers")->isChoosed);
}

TEST_F(DressUp, TheLastFreeShuffleShowsTheAdBadgeAndTheNextOneNeedsAnAdvertisement) {
  // Stored before Open, because the screen reads the count when it is shown.
  s->db->SetAmountShuffleCharacter(1);
  Open();
  EXPECT_TRUE(On(screen->amountShuffleGO));
  EXPECT_EQ(screen->amountShuffleTxt->text(), "1");
  EXPECT_FALSE(On(screen->adsShuffleGO));

  screen->shuffleBtn->onClick.Invoke();
  const std::string shuffled = doll->GetDataAllItem();
  EXPECT_NE(shuffled, doll->GetDataDefault());
  // The last free shuffle is spent without asking for an advertisement, and the badge changes in
  // the same call, with no frame run in between.
  EXPECT_EQ(s->db->GetAmountShuffleCharacter(), 0);
  EXPECT_TRUE(On(screen->adsShuffleGO));
  EXPECT_FALSE(On(screen->amountShuffleGO));
  EXPECT_EQ(rewardedAsks, 0);

  adAnswer = false;
  // With the count at 0 the outfit waits for the answer. A refusal must leave both the outfit and
  // the count alone, and the count must not drop below zero.
  screen->shuffleBtn->onClick.Invoke();
  EXPECT_EQ(rewardedAsks, 1);
  EXPECT_EQ(doll->GetDataAllItem(), shuffled) << "a failed advertisement changes nothing";
  EXPECT_EQ(s->db->GetAmountShuffleCharacter(), 0);

  adAnswer = true;
  // A shuffle may happen to give the outfit already worn, so up to five paid tries are allowed
  // before the check fails.
  for (int i = 0; i < 5 && doll->GetDataAllItem() == shuffled; ++i) screen->shuffleBtn->onClick.Invoke();
  EXPECT_NE(doll->GetDataAllItem(), shuffled);
  EXPECT_EQ(s->db->GetAmountShuffleCharacter(), 0) << "paid shuffles never touch the free count";
}

// ---- tab changes --------------------------------------------------------------------------

TEST_F(DressUp, TheFirstTwoTabChangesOfAnInstallationNeverShowAnInterstitial) {
  SetSwitches({/*clickItemShowAds=*/false, true, false});
  Open();
  // This flag opens the way for interstitials. With the switch off it is already true when the
  // look starts, so no item tap is needed.
  ASSERT_TRUE(screen->isClickedItemShowAds) << "with the switch off every tab change may show one";
  SelectTab("05_Eyes");
  SelectTab("06_Blush");
  EXPECT_EQ(interstitials, 0);
  SelectTab("07_Mouth");
  SelectTab("08_Earrings");
  // Four changes in all: the first two are silent and the next two show one each.
  EXPECT_EQ(interstitials, 2);
}

TEST_F(DressUp, WithClickItemShowAdsTabChangesWaitForAnItemTap) {
  Open();
  ASSERT_FALSE(screen->isClickedItemShowAds);
  SelectTab("05_Eyes");
  SelectTab("06_Blush");
  SelectTab("07_Mouth");
  // The third change is past the two silent ones, so what holds the interstitial back here is that
  // no item has been tapped yet.
  EXPECT_EQ(interstitials, 0);
  // The tap lifts the last condition, and the fourth change shows the single interstitial.
  Tap("Pout");
  SelectTab("08_Earrings");
  EXPECT_EQ(interstitials, 1);
}

TEST_F(DressUp, LeavingAGroupsTabLogsItsEventOncePerInstallation) {
  // Created before Open so that it is listening from the first tab change on.
  Events events;
  Open();
  SelectTab("05_Eyes");
  SelectTab("06_Blush");  // leaves the eyes: head
  SelectTab("05_Eyes");
  SelectTab("09_Dress");  // leaves the eyes again: nothing
  SelectTab("14_Shoes");  // leaves the dress: body
  SelectTab("16_Glasses");  // leaves the shoes: limb
  SelectTab("04_Eyebrows");  // leaves the glasses: accessories
  // The eyes tab was left twice, but the stored flag lets the event through only the first time.
  // The event belongs to the group being left, not the one being entered.
  EXPECT_EQ(events.Count("finish_head"), 1);
  EXPECT_EQ(events.Count("finish_body"), 1);
  EXPECT_EQ(events.Count("finish_limb"), 1);
  EXPECT_EQ(events.Count("finish_acc"), 1);
  EXPECT_TRUE(s->db->GetFisnishTabHead());
}

TEST_F(DressUp, TheLastChosenDressShirtJacketOrHairIsLoggedAsAFavourite) {
  Events events;
  Open();
  SelectTab("09_Dress");
  Tap("Sundress");
  SelectTab("14_Shoes");
  Tap("Boots");
  SelectTab("10_Shirt");
  EXPECT_EQ(events.Count("Favorite_09_Dress_Sundress"), 1);
  EXPECT_EQ(events.Count("Favorite_14_Shoes_Boots"), 0) << "shoes are no favourite category";
  SelectTab("11_Jacket");
  // The shirt tab was left without a new choice in it, so the remembered dress must not be
  // reported a second time.
  EXPECT_EQ(events.Count("Favorite_09_Dress_Sundress"), 1) << "logged once, then forgotten";
}

TEST_F(DressUp, TheFirstAndTheTenthTabChangeOfALookDropAGift) {
  Open();
  const char* order[] = {"05_Eyes", "06_Blush", "07_Mouth", "08_Earrings", "09_Dress", "10_Shirt",
                         "11_Jacket", "12_Skirt", "13_Pants", "14_Shoes", "15_HeadAccs"};
  std::vector<int> dropped;
  int change = 0;
  for (const char* tab : order) {
    // Clears the gift of the previous round first. A gift found active after the change was
    // therefore dropped by that very change, and not counted again in later rounds.
    screen->HideDropGift();
    SelectTab(tab);
    ++change;
    for (auto& g : screen->lstGift)
      if (g->node().activeSelf()) dropped.push_back(change);
  }
  EXPECT_EQ(dropped, (std::vector<int>{1, 10}));
  // The counter runs on past the tenth change, so the gift at ten did not reset it.
  EXPECT_EQ(s->ui->clickTabDropGift, 11);
}

TEST_F(DressUp, TheSameTabAgainChangesNothing) {
  Open();
  SelectTab("09_Dress");
  // Read after the first selection, so that only the repeated tap is measured.
  const int clicks = s->ui->clickTabDropGift;
  Tab("09_Dress")->myBtn->onClick.Invoke();
  EXPECT_EQ(s->ui->clickTabDropGift, clicks);
}

TEST_F(DressUp, RowsSlideInFromTheSideOfTheNewTab) {
  Open();
  SelectTab("05_Eyes");
  // Lets the slide of the first change finish, so it cannot mix with the one under test.
  s->Run(1.5);
  // The button is used directly because the direction has to be read before frames pass. Dress
  // lies after Eyes, which gives 1; going back at the end gives -1, and a finished slide resets it
  // to 0.
  Tab("09_Dress")->myBtn->onClick.Invoke();
  EXPECT_EQ(screen->direction, 1);
  s->Step();
  s->Step();
  engine::Node* row0 = screen->bodyTypeScroll->scroller->ViewFor(0);
  ASSERT_NE(row0, nullptr);
  auto* row = row0->GetComponent<CoreUI::BodyTypeRowItem>();
  EXPECT_GT(row->content->anchoredPosition().x, 500) << "coming in from the right";
  s->Run(1.5);
  EXPECT_NEAR(row->content->anchoredPosition().x, 0, 0.5f);
  EXPECT_EQ(screen->direction, 0);
  Tab("05_Eyes")->myBtn->onClick.Invoke();
  EXPECT_EQ(screen->direction, -1);
}

// ---- the doll's place ---------------------------------------------------------------------

TEST_F(DressUp, FaceCategoriesZoomTheDollOnTheFace) {
  for (const char* c : {"02_Hair", "03_HairColor", "04_Eyebrows", "05_Eyes", "06_Blush", "07_Mouth", "08_Earrings",
                        "16_Glasses"})
    EXPECT_TRUE(GameScreen::IsFaceCategory(c)) << c;
  // Head accessories are not a face category, although the glasses are.
  for (const char* c : {"09_Dress", "14_Shoes", "15_HeadAccs", "19_SkinColor"})
    EXPECT_FALSE(GameScreen::IsFaceCategory(c)) << c;
  Open();
  // No tab has been chosen, so the zoom checked next is the one a fresh look starts with. The wait
  // gives the doll time to move, as it does again after the change to the dress tab.
  s->Run(0.7);
  // LayoutTest checks what these places show of the face.
  EXPECT_NEAR(doll->node().localScale().x, GameScreen::kZoomScale, 1e-3f);
  EXPECT_NEAR(doll->node().localPosition().y, GameScreen::kZoomY, 1e-3f);
  SelectTab("09_Dress");
  s->Run(0.7);
  EXPECT_NEAR(doll->node().localScale().x, 0.42f, 1e-3f);
  EXPECT_NEAR(doll->node().localPosition().y, -1.25f, 1e-3f);
  EXPECT_FALSE(screen->isScaleUp);
}

// ---- tick, submit, back -------------------------------------------------------------------

TEST(DressUpBonus, FivePerUnlockedAndTenPerHintItemWorn) {
  // The outfit writes an item as category/item, while the lists write category_item, so the two
  // forms have to be matched. The BASE entries name no item and earn nothing.
  const std::string outfit = "BASE,02_Hair/Bob,BASE,09_Dress/Sundress,12_Skirt/Tutu,14_Shoes/Sandals";
  // Only worn items score. The second case has two unlocked items and one hint: 2 * 5 + 10 = 20.
  // The third has one unlocked item and two worn hints, 5 + 2 * 10 = 25, and its sun hat adds
  // nothing because it is not in the outfit.
  struct Case {
    std::vector<std::string> unlocked, hints;
    int bonus;
  } cases[] = {
      {{}, {}, 0},
      {{"12_Skirt_Tutu", "02_Hair_Bob"}, {"14_Shoes_Sandals"}, 20},
      {{"12_Skirt_Tutu"}, {"09_Dress_Sundress", "14_Shoes_Sandals", "15_HeadAccs_SunHat"}, 25},
      {{"11_Jacket_Cape"}, {"13_Pants_Yoga"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GameScreen::BonusPoints(outfit, c.unlocked, c.hints), c.bonus);
}

TEST_F(DressUp, SubmitScoresTwoUnlockedItemsAndOneHintWornAtTwenty) {
  Events events;
  s->db->SetMoney(0);
  // Must be set before the taps below, as two of the items are unlocked through the service.
  adAnswer = true;
  Open(2);  // summer beach
  SelectTab("12_Skirt");
  Tap("Tutu");  // unlocked by advertisement
  SelectTab("02_Hair");
  Tap("SpaceBuns");  // unlocked by advertisement
  SelectTab("14_Shoes");
  Tap("Sandals");  // a hint
  ASSERT_EQ(screen->lstAdsItemName.size(), 2u);

  // Finishing takes two steps. The tick hides the dressing controls and brings up the submit
  // button, and only the submit itself adds up the bonus and records the finished look.
  screen->tickBtn->onClick.Invoke();
  EXPECT_TRUE(screen->isSubmit);
  s->Run(0.6);
  ExpectAt(Pos(screen->submitBtn), {0, 320}, "submit button up");
  EXPECT_TRUE(screen->nativeAd->activeSelf()) << "the native slot once the button arrived";
  EXPECT_NEAR(doll->node().localPosition().y, -4.2f, 1e-3f);

  screen->submitBtn->onClick.Invoke();
  // Two items at 5 and one hint at 10 make 20, worked out from the outfit worn at this moment.
  EXPECT_EQ(screen->bonusPlayerPoint, 20);
  EXPECT_FALSE(screen->submitBtn->node().activeSelf());
  EXPECT_FALSE(screen->nativeAd->activeSelf());
  EXPECT_EQ(s->db->GetAmountCharacterCreated(), 1);
  EXPECT_EQ(events.Count("completed_level_1"), 1);
  EXPECT_EQ(events.Count("finish_doll_0"), 1);
}

TEST_F(DressUp, SubmittingASecondBackgroundThemeFlipsItsSwitch) {
  for (int theme : {5, 6}) {
    // Both themes start at 0, so the check can tell a flip from a value left over. Theme 5 has to
    // end at 1, while theme 6 must not be touched.
    s->db->SetSwitchBackground(theme, 0);
    Open(theme);
    screen->tickBtn->onClick.Invoke();
    screen->submitBtn->onClick.Invoke();
    EXPECT_EQ(s->db->GetSwitchBackground(theme), theme == 5 ? 1 : 0) << theme;
  }
}

TEST_F(DressUp, BackAfterTheTickBringsTheControlsBackAndStays) {
  Open(3);
  s->Run(0.8);
  screen->tickBtn->onClick.Invoke();
  s->Run(0.6);
  // The panel slides down by its own height and 50 more: a height of 794 puts it at -844.
  ExpectAt(screen->bottomRect->anchoredPosition(), {0, -50 - screen->bottomHei}, "panel hidden");
  ExpectAt(Pos(screen->undoBtn), {screen->undoBtnPos.x, 100}, "undo hidden");
  // The same button means two things. While isSubmit is set it takes the tick back, and otherwise,
  // as the next test shows, it leaves the screen. The flag clears at once; the controls need the
  // time that follows.
  screen->backBtn->onClick.Invoke();
  EXPECT_FALSE(screen->isSubmit);
  s->Run(0.8);
  EXPECT_TRUE(screen->node().activeSelf());
  ExpectAt(screen->bottomRect->anchoredPosition(), {0, 0}, "panel");
  ExpectAt(Pos(screen->undoBtn), screen->undoBtnPos, "undo");
  ExpectAt(Pos(screen->shuffleBtn), screen->shuffleBtnPos, "shuffle");
  ExpectAt(Pos(screen->tickBtn), {-121, screen->bottomHei + 118}, "tick");
  // The submit button returns below the edge, from the 320 it had risen to.
  ExpectAt(Pos(screen->submitBtn), {0, -120}, "submit");
  ExpectAt(screen->moneyUI->node().anchoredPosition(), screen->moneyPos, "money");
}

TEST_F(DressUp, BackWithoutTheTickLeavesForHome) {
  Open();
  screen->backBtn->onClick.Invoke();
  s->Step();
  EXPECT_FALSE(screen->node().activeSelf());
}

TEST_F(DressUp, TheEntranceBringsEveryControlToItsRestingPlace) {
  Open(-1);
  s->Run(0.8);
  ExpectAt(Pos(screen->backBtn), screen->backBtnPos, "back");
  ExpectAt(Pos(screen->undoBtn), screen->undoBtnPos, "undo");
  ExpectAt(Pos(screen->shuffleBtn), screen->shuffleBtnPos, "shuffle");
  // The camera rests where the tick does in a battle look, which works because only one of the two
  // is shown. With a panel height of 794 that is 912 up.
  ExpectAt(Pos(screen->takeashotBtn), {-121, screen->bottomHei + 118}, "camera");
  ExpectAt(screen->bottomRect->anchoredPosition(), {0, 0}, "panel");
  EXPECT_NEAR(screen->bottomHei, 794, 1e-3f);
  EXPECT_NEAR(screen->GetCellSize(), 204, 1e-3f);
  EXPECT_TRUE(s->db->GetFirstShowGamePlay());
}

}  // namespace
}  // namespace dressup

namespace dressup {
namespace {

// ---- gifts --------------------------------------------------------------------------------

TEST_F(DressUp, AGiftThatLandsWhileTheGiftPopupIsUpWaitsForItToClose) {
  // Captured by reference in the hook, so changing it later in the test is seen on the next query.
  bool popupUp = true;
  services.isDropGiftPopupShowing = [&] { return popupUp; };
  Open();
  CoreUI::DropGiftItem* gift = screen->lstGift.front().Get();
  gift->Drop();
  // Six seconds for every 1000 units of fall. From 1060 down to -920 is 1980 units, so a straight
  // drop takes 11.88 s and the speed is the same at any canvas height.
  EXPECT_NEAR(gift->duration, (gift->beginPos - gift->endPos).Length() * 6 / 1000, 1e-4f);
  EXPECT_NEAR(gift->beginPos.y, 1920 / 2 + 100, 1e-3f);
  EXPECT_NEAR(gift->endPos.y, -1920 / 2 + 40, 1e-3f);
  // Runs one second beyond the landing, so the box is closed because it waits and not because it
  // is still falling.
  s->Run(gift->duration + 1);
  EXPECT_NEAR(gift->node().anchoredPosition().y, gift->endPos.y, 0.5f) << "landed";
  EXPECT_FALSE(gift->IsOpened()) << "waits while the other popup is up";
  popupUp = false;
  s->Step();
  s->Step();
  EXPECT_TRUE(gift->IsOpened());
  s->Run(1.0);
  EXPECT_FALSE(gift->node().activeSelf()) << "the opened box shrinks away";
}

TEST_F(DressUp, TheTickShrinksAFallingGiftAwayWithoutOpeningIt) {
  Open(4);
  CoreUI::DropGiftItem* gift = screen->lstGift.front().Get();
  gift->Drop();
  // The fall takes nearly twelve seconds, so the tick catches the gift in mid-air.
  s->Run(2);
  screen->tickBtn->onClick.Invoke();
  s->Run(0.6);
  EXPECT_FALSE(gift->node().activeSelf());
  EXPECT_FALSE(gift->IsOpened());
  // Long enough for the original fall to have ended, which would show a landing that was still
  // pending.
  s->Run(gift->duration);
  EXPECT_FALSE(gift->IsOpened()) << "no landing after the tick";
}

TEST_F(DressUp, ATapOnAFallingGiftOpensIt) {
  Open();
  CoreUI::DropGiftItem* gift = screen->lstGift.front().Get();
  gift->Drop();
  s->Run(1);
  // The height at the moment of the tap, to be compared after half a second in which the gift
  // would have fallen about 80 units.
  const float y = gift->node().anchoredPosition().y;
  gift->myBtn->onClick.Invoke();
  // Switched off within the click itself, so a second tap cannot open the gift twice.
  EXPECT_FALSE(gift->myBtn->interactable);
  s->Run(0.5);
  EXPECT_TRUE(gift->IsOpened());
  EXPECT_NEAR(gift->node().anchoredPosition().y, y, 1.0f) << "the fall stops where it was tapped";
}

}  // namespace
}  // namespace dressup

namespace dressup {
namespace {

TEST_F(DressUp, TheLayoutFollowsTheCanvasSize) {
  // Cell, padding and spacing scale with the width, the panel with the height. At 1200 by 2400 the
  // panel is 2400 / 1920 * 624 + 170 = 950, and the padding is 1200 / 1080 * 51 = 56.67, cut down
  // to 56. The third case keeps the width, so only the panel grows.
  struct Case {
    float w, h;
    float bottomHei, cell;
    int p;
  } cases[] = {
      {1080, 1920, 794, 204, 51},
      {1200, 2400, 950, 1200.0f / 1080 * 204, 56},
      {1080, 2340, 2340.0f / 1920 * 624 + 170, 204, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    // The size is kept in two places, the ui fields and the canvas node, and both have to be
    // changed before Open lays the screen out.
    s->ui->UI_Width = c.w;
    s->ui->UI_Height = c.h;
    canvas->SetSizeDelta({c.w, c.h});
    Open();
    EXPECT_NEAR(screen->bottomHei, c.bottomHei, 1e-3f);
    EXPECT_NEAR(screen->GetCellSize(), c.cell, 1e-3f);
    EXPECT_NEAR(screen->bottomRect->sizeDelta().x, c.w, 1e-3f);
    engine::RecyclingList* list = screen->bodyTypeScroll->scroller.Get();
    EXPECT_FLOAT_EQ(list->paddingStart, static_cast<float>(c.p));
    // The grid ends above the banner, so its last row needs no room kept for it.
    EXPECT_FLOAT_EQ(list->paddingEnd, static_cast<float>(c.p));
    EXPECT_NEAR(list->spacing, c.w / 1080 * 54, 1e-3f);
    // The same margin on both sides of a row (LayoutTest checks the centring itself).
    EXPECT_FLOAT_EQ(screen->bodyTypeScroll->padLeft, static_cast<float>(c.p));
    CoreUI::BodyTypeItem* cell = Cell(Items().front());
    ASSERT_NE(cell, nullptr);
    EXPECT_NEAR(cell->node().sizeDelta().x, c.cell, 1e-3f) << "recycled rows take the new size too";
    // One row's pitch is a cell plus the spacing, so 204 + 54 = 258 at a width of 1080. A stale
    // cell height would show up here even if the cell itself looked right.
    EXPECT_NEAR(list->CellOffset(1) - list->CellOffset(0), c.cell + c.w / 1080 * 54, 1e-2f);
  }
}

TEST_F(DressUp, AShapeChangeWhileOpenRemakesTheRowsAtTheNewSize) {
  Open();
  s->Run(0.8);
  // Fullscreen on a wider display while the grid shows: no new Show, the rows still follow.
  s->ui->UI_Width = 1344;
  s->ui->UI_Height = 1920;
  canvas->SetSizeDelta({1344, 1920});
  // Open is not called again, so this call alone has to bring the panel, the cells and the resting
  // places up to date.
  screen->OnCanvasResized();
  s->Run(0.1);
  // 1344 / 1080 * 204 is about 253.9, against 204 before.
  const float cell = 1344.0f / 1080 * 204;
  EXPECT_NEAR(screen->GetCellSize(), cell, 1e-3f);
  EXPECT_NEAR(screen->bottomRect->sizeDelta().x, 1344, 1e-3f);
  CoreUI::BodyTypeItem* shown = Cell(Items().front());
  ASSERT_NE(shown, nullptr);
  EXPECT_NEAR(shown->node().sizeDelta().x, cell, 1e-3f) << "the rows on screen were built for the old size";
  ExpectAt(Pos(screen->tickBtn), {-121, screen->bottomHei + 118}, "the tick rests on the panel's new top");
}

}  // namespace
}  // namespace dressup

namespace dressup {
namespace {

TEST_F(DressUp, TheCameraSlidesTheControlsOutOnlyWhenThePhotoScreenExists) {
  Open();
  s->Run(0.8);
  // No layout is registered under the photo screen's name at this point, so there is nothing to
  // open and the controls must not slide away.
  screen->takeashotBtn->onClick.Invoke();
  s->Run(0.6);
  ExpectAt(screen->bottomRect->anchoredPosition(), {0, 0}, "no photo screen yet: the look stays as it is");

  // A bare node is enough, since the camera only needs the layout to exist.
  assets->layouts().RegisterAll({{"bgSelectionScr", [](engine::Node* parent) { return parent->AddChild("BG"); }}});
  screen->takeashotBtn->onClick.Invoke();
  s->Run(0.6);
  ExpectAt(screen->bottomRect->anchoredPosition(), {0, -50 - screen->bottomHei}, "panel out");
  // The camera leaves sideways: x goes from -121 to 110 while its height stays the same.
  ExpectAt(Pos(screen->takeashotBtn), {110, screen->bottomHei + 118}, "camera out");
  ExpectAt(Pos(screen->backBtn), screen->backBtnPos, "back stays");
}

}  // namespace
}  // namespace dressup

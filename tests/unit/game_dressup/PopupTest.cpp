// The purchase, confirm and gift popups: the price question, the money button's state at,
// above and below the price, buying with money or an advertisement, closing without buying,
// deleting a saved look (the chosen outfit included), and the hearts a gift gives.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/popup/buy_item/BuyItemPopup.h"
#include "game/ui/popup/confirm/ConfirmPopup.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/drop_gift/GiftDropPopup.h"
#include "game/ui/screen/game/GameServices.h"
#include "tests/unit/game_shell/ShellFixture.h"

namespace {

// Runs the purchase, confirm and gift popups with the rewarded advertisement replaced by a
// function that the tests control. A test opens a popup, runs half a second, invokes a button's
// click event and then compares the player's money, the callback counts and the stored values. The
// services go into the world before the popups are built and are withdrawn at the end. The gift
// tests reuse this fixture with an advertisement that can also stay silent.
struct Popups : ::testing::Test {
  shelltest::Shell s;
  CoreUI::GameServices services;
  engine::Node* canvas = nullptr;
  CoreUI::BuyItemPopup* buy = nullptr;
  CoreUI::ConfirmPopup* confirm = nullptr;
  // Read when the advertisement is asked for, so a test can change it between two clicks.
  bool adAnswer = false;
  int bought = 0;

  void SetUp() override {
    // Answers within the call itself, so a purchase can be checked straight after the click.
    services.showRewarded = [this](CoreUI::GameServices::Rewarded done) { done(adAnswer); };
    s.world.Provide<CoreUI::GameServices>(&services);
    canvas = s.world.CreateRoot("Canvas");
    canvas->SetSizeDelta({1080, 1920});
    buy = CoreUI::BuildBuyItemPopup(canvas)->GetComponent<CoreUI::BuyItemPopup>();
    confirm = CoreUI::BuildConfirmPopup(canvas)->GetComponent<CoreUI::ConfirmPopup>();
    s.Step();
  }
  // The world holds only a pointer to services, and services is destroyed before the shell because
  // it is declared after it. The pointer is therefore taken back first.
  void TearDown() override { s.world.Provide<CoreUI::GameServices>(nullptr); }
  // The callback counts completed purchases, which shows up a double completion as well as a
  // missing one.
  void OpenBuy(int cost) {
    buy->Show(cost, [this] { ++bought; });
    s.Run(0.5);
  }
  bool Showing(const CoreUI::BasePopupController* p) const { return p->node().activeSelf(); }
};

TEST_F(Popups, TheMoneyButtonIsUsableFromThePriceOnAndDimmedBelowIt) {
  struct Case {
    int money;
    bool enabled;
  } cases[] = {{299, false}, {300, true}, {301, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    s.db->SetMoney(c.money);
    OpenBuy(300);
    EXPECT_EQ(buy->questionTxt->text(), "This item cost 300");
    // Despite its name, this text shows the price: it reads 300 even when the player has 299 or
    // nothing.
    EXPECT_EQ(buy->usercoinTxt->text(), "300");
    EXPECT_EQ(buy->coinBtn->interactable, c.enabled);
    const engine::Color tint = buy->coinImg->color;
    if (c.enabled) {
      EXPECT_EQ(tint, engine::Color::White());
    } else {
      // The dimmed tint is about 0.38 in red and 0.61 in alpha, and the price text must take the
      // same colour.
      EXPECT_NEAR(tint.r, 97 / 255.0f, 1e-4f);
      EXPECT_NEAR(tint.a, 155 / 255.0f, 1e-4f);
      EXPECT_EQ(buy->usercoinTxt->color, tint);
    }
    buy->ClosePopup(nullptr);
    s.Run(0.5);
  }
}

TEST_F(Popups, BuyingWithExactlyThePriceLeavesNothingAndCompletesOnce) {
  s.db->SetMoney(300);
  OpenBuy(300);
  buy->coinBtn->onClick.Invoke();
  // The second click lands while the popup is still closing and must neither charge nor complete
  // again.
  buy->coinBtn->onClick.Invoke();
  EXPECT_EQ(s.db->GetMoney(), 0);
  EXPECT_EQ(bought, 1);
  s.Run(0.5);
  EXPECT_FALSE(Showing(buy));
}

TEST_F(Popups, BelowThePriceOnlyTheAdvertisementBuys) {
  s.db->SetMoney(100);
  OpenBuy(300);
  // The event is invoked directly on the dimmed button, so the purchase itself has to refuse.
  buy->coinBtn->onClick.Invoke();
  EXPECT_EQ(bought, 0);
  EXPECT_EQ(s.db->GetMoney(), 100);

  adAnswer = false;
  buy->adsBtn->onClick.Invoke();
  s.Run(0.5);
  EXPECT_EQ(bought, 0) << "a failed advertisement buys nothing";
  EXPECT_TRUE(Showing(buy)) << "and leaves the popup open";

  adAnswer = true;
  buy->adsBtn->onClick.Invoke();
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(s.db->GetMoney(), 100) << "an advertisement costs no money";
  s.Run(0.5);
  EXPECT_FALSE(Showing(buy));
}

TEST_F(Popups, ClosingTheBuyPopupBuysNothing) {
  s.db->SetMoney(1000);
  // Both ways out are tried, and the totals after the loop cover the two together.
  for (engine::Button* b : {buy->closeBtn.Get(), buy->backgroundBtn.Get()}) {
    OpenBuy(300);
    b->onClick.Invoke();
    s.Run(0.5);
    EXPECT_FALSE(Showing(buy));
  }
  EXPECT_EQ(bought, 0);
  EXPECT_EQ(s.db->GetMoney(), 1000);
}

TEST_F(Popups, DeletingTheChosenOutfitForgetsItAndOthersKeepIt) {
  std::vector<int> deleted;
  int reloads = 0;
  confirm->deleteArchiveFile = [&](int id) { deleted.push_back(id); };
  confirm->reloadArchives = [&] { ++reloads; };
  // Outfit 4 is the chosen one. Deleting 2 must leave the choice and its items alone, while
  // deleting 4 resets them to -1 and an empty string.
  s.db->SetChoosedOutfitId(4);
  s.db->SetItemCharacter("BASE,02_Hair/Bob");

  confirm->Show(2);
  s.Run(0.5);
  confirm->yesBtn->onClick.Invoke();
  s.Run(0.5);
  EXPECT_FALSE(Showing(confirm));
  EXPECT_EQ(s.db->GetChoosedOutfitId(), 4);
  EXPECT_EQ(s.db->GetItemCharacter(), "BASE,02_Hair/Bob");

  confirm->Show(4);
  s.Run(0.5);
  confirm->yesBtn->onClick.Invoke();
  s.Run(0.5);
  EXPECT_EQ(s.db->GetChoosedOutfitId(), -1);
  EXPECT_EQ(s.db->GetItemCharacter(), "");
  EXPECT_EQ(deleted, (std::vector<int>{2, 4}));
  EXPECT_EQ(reloads, 2);
  // Deleted ids are also remembered in the database. They are looked up one by one, so their order
  // there does not matter.
  const auto ids = s.db->GetDeleteArchivesIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), 2), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 4), ids.end());

  // Answering no must not reach the delete slot, so the list keeps its two earlier entries.
  confirm->Show(7);
  s.Run(0.5);
  confirm->noBtn->onClick.Invoke();
  s.Run(0.5);
  EXPECT_FALSE(Showing(confirm));
  EXPECT_EQ(deleted.size(), 2u) << "no deletes nothing";
}

}  // namespace

namespace {

struct GiftPopup : Popups {
  CoreUI::GiftDropPopup* gift = nullptr;
  bool answers = true;  // false: the advertisement never calls back
  void SetUp() override {
    Popups::SetUp();
    // Replaces the function the base SetUp installed. The world already points at this same
    // services object, so nothing has to be provided again.
    services.showRewarded = [this](CoreUI::GameServices::Rewarded done) {
      if (answers) done(adAnswer);
    };
    gift = CoreUI::BuildGiftDropPopup(canvas)->GetComponent<CoreUI::GiftDropPopup>();
    s.Step();
    gift->Show(50);
    s.Run(0.5);
  }
};

TEST_F(GiftPopup, WatchingTheAdvertisementTriplesTheOfferIntoTheLooksHearts) {
  EXPECT_EQ(gift->valueTxt->text(), "50");
  adAnswer = true;
  gift->adsBtn->onClick.Invoke();
  s.Run(0.5);
  // The offer of 50 shown in SetUp counts three times: 50 * 3 = 150.
  EXPECT_EQ(s.ui->dropHeartValue, 150);
  EXPECT_FALSE(gift->IsShowing());
}

TEST_F(GiftPopup, DecliningWinsNothing) {
  gift->NoBtn->onClick.Invoke();
  s.Run(0.5);
  EXPECT_EQ(s.ui->dropHeartValue, 0);
  EXPECT_FALSE(gift->IsShowing());
}

TEST_F(GiftPopup, AFailedAdvertisementLeavesBothButtonsUsable) {
  adAnswer = false;
  gift->adsBtn->onClick.Invoke();
  // No time has to pass here, because the failed answer arrives within the click.
  EXPECT_TRUE(gift->adsBtn->interactable);
  EXPECT_TRUE(gift->NoBtn->interactable);
  EXPECT_TRUE(gift->IsShowing());
  EXPECT_EQ(s.ui->dropHeartValue, 0);
}

TEST_F(GiftPopup, AnAdvertisementThatNeverAnswersStillLeavesTheCloseButton) {
  answers = false;
  gift->adsBtn->onClick.Invoke();
  // The button stays locked while an answer is awaited, so the close button has to work without
  // one.
  EXPECT_FALSE(gift->adsBtn->interactable);
  gift->closeBtn->onClick.Invoke();
  s.Run(0.5);
  EXPECT_FALSE(gift->IsShowing());
  EXPECT_EQ(s.ui->dropHeartValue, 0);
}

}  // namespace

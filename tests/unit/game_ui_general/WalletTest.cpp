// The wallet counters: small changes jump, larger ones count in tenths at even intervals and
// end on the stored total; a new count replaces a running one.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "UiFixture.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/HeartUIController.h"
#include "game/ui/general/MoneyUIController.h"

namespace {

using uitest::kFrame;

// Both counters over a real database stored in a folder of its own. Members are destroyed in
// reverse order, so ui and the components in its world go before prefs, whose raw pointer the
// database was given.
struct Wallet {
  std::filesystem::path dir;
  std::unique_ptr<engine::Preferences> prefs;
  uitest::Ui ui;
  DataCore::DataBaseManager* db;
  CoreUI::MoneyUIController* money;
  CoreUI::HeartUIController* heart;
  engine::Text *moneyTxt, *heartTxt;

  Wallet() {
    static int n = 0;
    // The process id and the running number keep folders apart, both between test processes and
    // between the wallets one test builds in a loop; a shared folder would carry stored totals
    // over.
    dir = std::filesystem::temp_directory_path() /
          ("pastelia-wallet-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(dir);
    prefs = engine::Preferences::Open(dir.string());
    // The counters are never handed db, so the shared instance is cleared before the new one is
    // made.
    DataCore::DataBaseManager::ResetInstance();
    db = ui.Child("DataBaseManager")->AddComponent<DataCore::DataBaseManager>(prefs.get());
    engine::Node* m = ui.Child("moneyUI");
    moneyTxt = ui.Child("moneyTxt", m)->AddComponent<engine::Text>();
    money = m->AddComponent<CoreUI::MoneyUIController>();
    money->moneyTxt = moneyTxt;
    engine::Node* h = ui.Child("heartUI");
    heartTxt = ui.Child("heartTxt", h)->AddComponent<engine::Text>();
    heart = h->AddComponent<CoreUI::HeartUIController>();
    heart->heartTxt = heartTxt;
  }
  ~Wallet() {
    DataCore::DataBaseManager::ResetInstance();
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
  }
  // Every value the text shows from now until the count ends, with the time it appeared.
  struct Shown {
    double at;
    std::string text;
  };
  // The first entry is the text before any step, at time 0. Later entries are made once per frame
  // and only on a change, so of two values set within one frame only the second is seen. The limit
  // is in game seconds and ends a count that would not stop.
  std::vector<Shown> Watch(engine::Text* t, CoreUI::WalletCounter* c, double limit = 10) {
    std::vector<Shown> out{{0, t->text()}};
    const double t0 = ui.Now();
    while (c->IsCounting() && ui.Now() - t0 < limit) {
      ui.Step();
      if (t->text() != out.back().text) out.push_back({ui.Now() - t0, t->text()});
    }
    return out;
  }
};

TEST(WalletCounter, ShowReadsTheStoredTotal) {
  Wallet w;
  w.db->SetMoney(1234);
  w.db->SetUserHeart(56);
  w.money->Show();
  w.heart->Show();
  EXPECT_EQ(w.moneyTxt->text(), "1234");
  EXPECT_EQ(w.heartTxt->text(), "56");
}

TEST(WalletCounter, ChangesBelowTenJumpStraightToTheTotal) {
  // A tenth of 9 in whole numbers is 0, which leaves no step to count by; 10 is the smallest
  // change that counts.
  for (int gain : {0, 1, 9, -9}) {
    Wallet w;
    w.db->SetMoney(100 + gain);
    w.money->StartChangingMoney(1, 100, 100 + gain);
    EXPECT_FALSE(w.money->IsCounting()) << gain;
    EXPECT_EQ(w.moneyTxt->text(), std::to_string(100 + gain));
  }
}

// Gains: the values shown in order and the interval between them.
TEST(WalletCounter, CountsInTenthsAtEvenIntervalsThenShowsTheStoredTotal) {
  struct Case {
    int from, to;
    float time;
    int step;
    double interval;
    int steps;  // moves of one step; the last one is followed by the total in the same frame
  };
  // For the loss, 500 - 257 is 243 and a tenth of it truncates to 24. Ten moves of 24 reach 260,
  // and the total closes the last 3.
  const Case cases[] = {
      {0, 10, 1, 1, 0.1, 9},        // a gain of 10 counts in ones
      {1000, 1500, 2, 50, 0.2, 9},  // 500 over 2 s: steps of 50 every 0.2 s
      {0, 100, 1, 10, 0.1, 9},      // nine steps of 10, then the total
      {500, 257, 1, 24, 24.0 / 243, 10},  // a loss counts down
  };
  for (const Case& c : cases) {
    Wallet w;
    w.db->SetMoney(c.to);
    w.money->StartChangingMoney(c.time, c.from, c.to);
    const auto shown = w.Watch(w.moneyTxt, w.money);
    // One entry for the start and one per move. From 0 to 100 the text shows 0, 10 and so on to
    // 80, then 100: the ninth move's 90 is overwritten in its own frame, which is why the loop
    // below stops before c.steps.
    ASSERT_EQ(static_cast<int>(shown.size()), c.steps + 1) << c.from << "->" << c.to;
    EXPECT_EQ(shown.front().text, std::to_string(c.from));
    const int dir = c.to > c.from ? 1 : -1;
    for (int i = 1; i < c.steps; ++i) {
      EXPECT_EQ(shown[i].text, std::to_string(c.from + dir * c.step * i)) << c.from << "->" << c.to << " #" << i;
      EXPECT_NEAR(shown[i].at - shown[i - 1].at, c.interval, 1.5 * kFrame) << c.from << "->" << c.to << " #" << i;
    }
    EXPECT_EQ(shown.back().text, std::to_string(c.to));
    EXPECT_NEAR(shown.back().at, c.interval * c.steps, (c.steps + 1) * kFrame);
  }
}

TEST(WalletCounter, EndsOnTheStoredTotalEvenWhenItDiffersFromTheTarget) {
  Wallet w;
  w.db->SetUserHeart(777);
  w.heart->StartChangingHeart(0.5f, 0, 100);
  w.ui.Run(1);
  EXPECT_EQ(w.heartTxt->text(), "777");
}

TEST(WalletCounter, ANewCountStopsTheRunningOne) {
  Wallet w;
  w.db->SetMoney(2000);
  w.money->StartChangingMoney(2, 0, 1000);
  w.ui.Run(0.5);
  // At 0.5 s the first count is still in the low hundreds, so if it kept running Watch would catch
  // values below 1000.
  w.money->StartChangingMoney(1, 1000, 2000);
  EXPECT_EQ(w.moneyTxt->text(), "1000");
  const auto shown = w.Watch(w.moneyTxt, w.money);
  for (const auto& s : shown) EXPECT_GE(std::stoi(s.text), 1000) << "the old count never shows again";
  EXPECT_EQ(shown.back().text, "2000");
}

TEST(WalletCounter, AHiddenCounterShowsTheTotalAtOnce) {
  Wallet w;
  w.db->SetMoney(900);
  w.money->node().SetActive(false);
  w.money->StartChangingMoney(1, 0, 900);
  // No frame is stepped after the call, so the text has to be set inside it.
  EXPECT_EQ(w.moneyTxt->text(), "900");
}

TEST(WalletCounter, WithoutAPlayerRecordTheCounterShowsZero) {
  // A bare Ui is used because Wallet's constructor would create a database.
  uitest::Ui ui;
  DataCore::DataBaseManager::ResetInstance();
  engine::Node* m = ui.Child("moneyUI");
  auto* t = ui.Child("moneyTxt", m)->AddComponent<engine::Text>();
  auto* money = m->AddComponent<CoreUI::MoneyUIController>();
  money->moneyTxt = t;
  money->Show();
  EXPECT_EQ(t->text(), "0");
}

}  // namespace

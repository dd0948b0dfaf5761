/*
 * Exercises the model behind the debug overlay without drawing anything. The fixture attaches a
 * scratch preference store to the static OB_Data, and the tests write through DebugModel and read
 * back through OB_Data, so both sides must agree on how a value is stored. Network, ad and screen
 * switches go out through the callbacks and pointers in DebugActions, and the fixture records the
 * callbacks in one list. The remaining cases leave parts of DebugActions empty or make a callback
 * throw, and the model has to answer with a refusal, a default or a message.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/storage/Preferences.h"
#include "game/debug/DebugModel.h"

namespace {

using game::debug::DebugActions;
using game::debug::DebugModel;
using OmbrelSDK::AdFill;
using OmbrelSDK::DATA_TYPE;
using OmbrelSDK::OB_Data;

// A fresh store in its own folder with three remote values attached, one of each type.
struct RemoteFixture : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<engine::Preferences> store;
  std::vector<std::string> calls;
  // The probe always says yes, so in Auto the network counts as reachable and a test goes offline
  // only through the override.
  engine::Reachability net{nullptr, [] { return true; }};

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pastelia-debug-" + std::to_string(std::random_device{}()));
    store = engine::Preferences::Open(dir.string());
    // The packaged defaults are given as text whatever their type, and the rows come back in this
    // order, which the tests rely on when they index them.
    OB_Data::Attach(store.get(), {{"inter_capping", DATA_TYPE::NUMBER, "30"},
                                  {"show_banner", DATA_TYPE::BOOLEAN, "true"},
                                  {"store_url", DATA_TYPE::STRING, "none"}});
  }
  void TearDown() override {
    // OB_Data was handed a raw pointer to the store, so it is detached before the store is
    // destroyed, and the folder goes last.
    OB_Data::Detach();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // Every callback appends to calls, so one list shows both what was reached and in which order.
  // The callbacks hold the fixture, and the store and net stay owned by it; a model must not
  // outlive the test.
  DebugModel Model() {
    DebugActions a;
    a.store = store.get();
    a.reachability = &net;
    a.setAdMode = [this](AdFill m) { calls.push_back(std::string("ads ") + DebugModel::Label(m)); };
    a.screens = {{"Home", [this] { calls.push_back("Home"); }}, {"Settings", [this] { calls.push_back("Settings"); }}};
    return DebugModel(std::move(a));
  }
};

TEST_F(RemoteFixture, RowsShowWhatTheGameReadsAndWhereItComesFrom) {
  DebugModel m = Model();
  auto rows = m.RemoteRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].key, "inter_capping");
  EXPECT_EQ(rows[0].value, "30");
  EXPECT_EQ(rows[1].value, "true");
  EXPECT_EQ(rows[2].value, "none");
  for (const auto& r : rows) EXPECT_FALSE(r.stored) << r.key;

  // Writing one key has to turn stored on for its row as well as change its value; the loop above
  // showed that no row starts out that way.
  ASSERT_TRUE(m.SetRemote("show_banner", "false"));
  rows = m.RemoteRows();
  EXPECT_EQ(rows[1].value, "false");
  EXPECT_TRUE(rows[1].stored);
}

// Each value must read back through the game's own accessors as written; bad text leaves
// whatever was stored before.
TEST_F(RemoteFixture, SetRemoteStoresValuesTheWayTheyAreReadBack) {
  DebugModel m = Model();
  struct Case {
    std::string key, text;
    bool accepted;
  };
  // The rows run in order on one store, so each starts from what the earlier ones left.
  // inter_capping goes 30, 45, -3 and then refuses "12x" and the empty text; store_url accepts the
  // empty text, since that is a valid string.
  const Case cases[] = {
      {"inter_capping", "45", true},   {"inter_capping", "-3", true},  {"inter_capping", "12x", false},
      {"inter_capping", "", false},    {"show_banner", "false", true}, {"show_banner", "1", true},
      {"show_banner", "yes", false},   {"store_url", "", true},        {"store_url", "http://x", true},
      {"not_listed", "1", false},
  };
  for (const Case& c : cases) {
    // The whole table is compared, not just the key in question, so a refused write that lands on
    // another row is caught too. That is also what gives the unknown key something to check.
    const auto before = m.RemoteRows();
    EXPECT_EQ(m.SetRemote(c.key, c.text), c.accepted) << c.key << " = '" << c.text << "'";
    if (!c.accepted) {
      const auto after = m.RemoteRows();
      for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].value, before[i].value) << c.key;
    }
  }
  // These are the last accepted texts: -3 survives the two refusals after it, and "1" reads back
  // as true after "false" was stored.
  EXPECT_EQ(OB_Data::GetIntData("inter_capping"), -3);
  EXPECT_TRUE(OB_Data::GetBoolData("show_banner"));
  EXPECT_EQ(OB_Data::GetStringData("store_url"), "http://x");
}

TEST_F(RemoteFixture, ResetBringsBackThePackagedDefault) {
  DebugModel m = Model();
  ASSERT_TRUE(m.SetRemote("inter_capping", "5"));
  EXPECT_EQ(OB_Data::GetIntData("inter_capping"), 5);
  EXPECT_TRUE(m.ResetRemote("inter_capping"));
  // The 5 was really stored, as the line before the reset shows, so the 30 has to come from the
  // default given to Attach.
  EXPECT_EQ(OB_Data::GetIntData("inter_capping"), 30);
  EXPECT_FALSE(m.ResetRemote("not_listed"));
}

TEST_F(RemoteFixture, WithoutAStoreNothingIsWritten) {
  // Only the model lacks a store here; OB_Data is still attached to the fixture's. The 30 read
  // below therefore also shows that the refused write did not get there by another way.
  DebugModel m{DebugActions{}};
  EXPECT_FALSE(m.SetRemote("inter_capping", "5"));
  EXPECT_EQ(OB_Data::GetIntData("inter_capping"), 30);
  EXPECT_EQ(m.Network(), engine::NetOverride::Auto);
  m.SetNetwork(engine::NetOverride::Offline);  // no reachability: ignored, no crash
  EXPECT_FALSE(m.OpenScreen("Home"));
}

TEST_F(RemoteFixture, SwitchesReachTheNetworkTheAdsAndTheScreens) {
  DebugModel m = Model();
  EXPECT_FALSE(m.Visible());
  m.Toggle();
  EXPECT_TRUE(m.Visible());

  m.SetNetwork(engine::NetOverride::Offline);
  EXPECT_FALSE(net.IsReachable());
  EXPECT_EQ(m.Network(), engine::NetOverride::Offline);
  // Going back to Auto removes the override, so the fixture's probe decides again and the network
  // is reachable.
  m.SetNetwork(engine::NetOverride::Auto);
  EXPECT_TRUE(net.IsReachable());

  m.SetAdMode(AdFill::NoFill);
  EXPECT_EQ(m.AdMode(), AdFill::NoFill);
  EXPECT_TRUE(m.OpenScreen("Settings"));
  EXPECT_FALSE(m.OpenScreen("Nowhere"));
  // The unknown screen left no entry, and the ad mode reached its callback as well as the model's
  // own AdMode.
  EXPECT_EQ(calls, (std::vector<std::string>{"ads nofill", "Settings"}));
}

// The ad panel's status comes from live service objects; one torn down mid-read must not take
// the overlay with it.
TEST(DebugAdStatus, AFailingStatusReadsAsUnavailable) {
  DebugActions a;
  // No adStatus is set yet, and an empty callback gives an empty text rather than an error. The
  // model is built from a copy of a, so a can be changed and used again below.
  EXPECT_EQ(DebugModel(a).AdStatus(), "");
  a.adStatus = []() -> std::string { throw std::runtime_error("banner gone"); };
  EXPECT_EQ(DebugModel(a).AdStatus(), "status unavailable: banner gone");
}

}  // namespace

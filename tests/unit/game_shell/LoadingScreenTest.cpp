// The first loading screen's close rules on the virtual clock: the minimum showing time when
// the ad start-up reports early, the 9 s of connected time otherwise, and offline time not
// counting. Without a transition object the hand-over happens at once, which keeps the timings
// readable.
#include <gtest/gtest.h>

#include <memory>

#include "ShellFixture.h"
#include "engine/core/Clock.h"
#include "engine/platform/Reachability.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"

namespace {

using shelltest::Shell;

struct LoadingTest : ::testing::Test {
  Shell s;
  bool online = true;
  engine::VirtualClock clock;
  std::unique_ptr<engine::Reachability> net;
  CoreUI::LoadingScreen* loading = nullptr;

  void SetUp() override {
    net = std::make_unique<engine::Reachability>(&clock, [this] { return online; });
    s.world.Provide<engine::Reachability>(net.get());
    engine::Node* n = s.root->AddChild("LoadingScreen");
    loading = n->AddComponent<CoreUI::LoadingScreen>();
    s.ui->loadingScr = loading;
    loading->Show();
    s.Step();
  }
  // Where the screen is after `seconds` more of frames.
  bool ShowingAfter(double seconds) {
    s.Run(seconds);
    return loading->IsShowing();
  }
};

TEST_F(LoadingTest, AdsReadyEarlyStillShowsTheMinimum) {
  EXPECT_TRUE(ShowingAfter(1.0));
  s.ui->EndFirstLoading(true);
  EXPECT_TRUE(ShowingAfter(2.3)) << "3.3 s: under the minimum";
  EXPECT_FALSE(ShowingAfter(0.3)) << "3.6 s: closed";
  EXPECT_FALSE(s.ui->isFirstLoading);
}

TEST_F(LoadingTest, ALateReportClosesAtOnce) {
  EXPECT_TRUE(ShowingAfter(5.0));
  s.ui->EndFirstLoading(true);
  EXPECT_FALSE(ShowingAfter(0.05));
}

TEST_F(LoadingTest, WithoutAReportItClosesAfterNineConnectedSeconds) {
  EXPECT_TRUE(ShowingAfter(8.9));
  EXPECT_FALSE(ShowingAfter(0.2));
}

TEST_F(LoadingTest, OfflineTimeDoesNotCount) {
  EXPECT_TRUE(ShowingAfter(2.0));
  online = false;
  clock.Advance(2.0);  // the reachability re-reads its probe at most once a second
  EXPECT_TRUE(ShowingAfter(8.0)) << "10 s of wall time, 2 s connected";
  online = true;
  clock.Advance(2.0);
  EXPECT_TRUE(ShowingAfter(6.8)) << "about 8.8 s connected";
  EXPECT_FALSE(ShowingAfter(0.5));
}

TEST_F(LoadingTest, ACloseRequestWhileHiddenIsIgnored) {
  s.Run(9.2);
  ASSERT_FALSE(loading->IsShowing());
  s.ui->EndFirstLoading(true);
  s.ui->EndFirstLoading(false);
  s.Run(0.1);
  EXPECT_FALSE(loading->IsShowing());
}

}  // namespace

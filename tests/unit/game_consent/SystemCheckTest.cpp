// The connectivity guard and the other device checks: the popup within a frame of going
// offline with game time stopped, and gone with time running once back; the frame-rate text;
// the notification permission wait.
#include <gtest/gtest.h>

#include "ConsentFixture.h"
#include "game/system/NotificationChecker.h"
#include "game/system/SystemCheck.h"
#include "game/ui/popup/no_internet/NoInternetPopupController.h"

namespace {

using DataCore::SystemCheck;

// A scene with the connectivity check and, if asked for, its popup. The popup is linked before
// Start, while the root is inactive. With withPopup false both pointers stay null, and Up then
// answers false instead of following one.
struct Guard {
  consenttest::Scene scene;
  SystemCheck* check = nullptr;
  CoreUI::NoInternetPopupController* popup = nullptr;

  explicit Guard(const consenttest::Profile& p, bool withPopup = true) : scene(p) {
    check = scene.root->AddChild("SystemCheck")->AddComponent<SystemCheck>();
    if (withPopup) {
      popup = CoreUI::BuildNoInternetPopup(scene.popups)->GetComponent<CoreUI::NoInternetPopupController>();
      check->_internetDailog = popup;
    }
    scene.Start();
  }
  bool Up() const { return popup && popup->node().activeInHierarchy(); }
};

TEST(SystemCheck, OfflineShowsThePopupWithinAFrameAndFreezesGameTimeUntilBack) {
  consenttest::Profile p;
  Guard g(p);
  g.scene.Run(0.2);
  EXPECT_FALSE(g.Up());
  EXPECT_TRUE(g.check->IsConnectInternet());

  g.scene.net.SetOverride(engine::NetOverride::Offline);
  g.scene.Step();
  EXPECT_TRUE(g.Up()) << "one frame is enough";
  EXPECT_FLOAT_EQ(g.scene.world.time.timeScale, 0.f);
  EXPECT_FALSE(g.check->IsConnectInternet());
  EXPECT_TRUE(g.check->_isShowInternetDailog);
  ASSERT_TRUE(g.popup->connectBtn);
  EXPECT_TRUE(g.popup->connectBtn->interactable);

  // The second that follows is 60 frames of the virtual clock. Game time must not move at all in
  // it, while the popup's opening animation has to finish, which it could not do on scaled time.
  const double frozen = g.scene.world.time.time;
  g.scene.Run(1.0);
  EXPECT_DOUBLE_EQ(g.scene.world.time.time, frozen) << "game time stands still while offline";
  EXPECT_TRUE(g.Up());
  EXPECT_NEAR(g.popup->content->localScale().x, 1.0f, 1e-3) << "the popup opens on real time";
  EXPECT_FALSE(g.popup->IsScaling());

  g.scene.net.SetOverride(engine::NetOverride::Online);
  g.scene.Step();
  EXPECT_FALSE(g.Up());
  EXPECT_FLOAT_EQ(g.scene.world.time.timeScale, 1.f);
  g.scene.Run(0.5);
  // The half second adds about 0.5 to game time; asking for more than 0.4 leaves slack for the
  // frames around the switch.
  EXPECT_GT(g.scene.world.time.time, frozen + 0.4);

  // And again: the guard is not a one-shot.
  g.scene.net.SetOverride(engine::NetOverride::Offline);
  g.scene.Step();
  EXPECT_TRUE(g.Up());
  EXPECT_FLOAT_EQ(g.scene.world.time.timeScale, 0.f);
}

// With no popup to explain the standstill, the guard still reports the lost connection but must
// leave timeScale at 1.
TEST(SystemCheck, WithoutAPopupNothingIsStopped) {
  consenttest::Profile p;
  Guard g(p, false);
  g.scene.net.SetOverride(engine::NetOverride::Offline);
  g.scene.Run(0.1);
  EXPECT_FALSE(g.check->IsConnectInternet());
  EXPECT_FLOAT_EQ(g.scene.world.time.timeScale, 1.f);
}

TEST(SystemCheck, FrameRateTextRoundsToNearestWithTiesToEven) {
  struct Case {
    int frames;
    double seconds;
    const char* text;
  };
  // 5 frames in 2 seconds is 2.5 and goes to the even 2, 7 in 2 is 3.5 and goes to the even 4, and
  // 59 in 1.01 is about 58.4, so 58. Zero seconds gives 0 rather than a division by zero.
  const Case cases[] = {{60, 1.0, "FPS: 60"}, {5, 2.0, "FPS: 2"}, {7, 2.0, "FPS: 4"},
                        {59, 1.01, "FPS: 58"}, {10, 0.0, "FPS: 0"}};
  for (const Case& c : cases) EXPECT_EQ(SystemCheck::FormatFps(c.frames, c.seconds), c.text) << c.frames << "/" << c.seconds;
}

TEST(SystemCheck, FrameRateIsMeasuredEveryPeriod) {
  consenttest::Profile p;
  Guard g(p);
  // 72 frames, long enough for at least one measuring period to end, so _fps holds a measured
  // value.
  g.scene.Run(1.2);
  EXPECT_EQ(g.check->_fps, "FPS: 60");
}

// Answers through pointers to the test's own variables. The checkers are made and kept inside
// NotificationChecker, so this is how the test changes the answer and counts the questions while a
// wait is going on.
struct ScriptedChecker : DataCore::NotificationStatusChecker {
  bool* answer;
  int* asked;
  ScriptedChecker(bool* a, int* n) : answer(a), asked(n) {}
  bool areNotificationsEnabled() override {
    ++*asked;
    return *answer;
  }
};

TEST(NotificationChecker, EditorRunsAtOnceDeviceWaitsForPermission) {
  consenttest::Profile p;
  consenttest::Scene scene(p);
  auto* nc = scene.root->AddChild("NotificationChecker")->AddComponent<DataCore::NotificationChecker>();
  bool allowed = false;
  int asked = 0, made = 0;
  // Counts the checkers made, which is how the last check can tell that more than one was used.
  nc->makeChecker = [&] {
    ++made;
    return std::make_unique<ScriptedChecker>(&allowed, &asked);
  };
  scene.Start();

  int ran = 0;
  nc->CheckNotificationPermission([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "in the editor the action runs at once";
  EXPECT_EQ(asked, 0);

  // From here on the device path is taken: the action is held back and the permission is asked for
  // again frame by frame.
  nc->isEditor = false;
  nc->CheckNotificationPermission([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  scene.Run(0.5);
  EXPECT_EQ(ran, 1) << "not while notifications are off";
  EXPECT_TRUE(nc->Waiting());
  // Half a second is 30 frames. With two checkers asked in each, 58 allows for one frame in which
  // the wait is only getting started.
  EXPECT_GE(asked, 2 * 29) << "both checkers asked once a frame";
  allowed = true;
  scene.Step();
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(nc->Waiting());
  // The count is taken once the wait is over; 12 more frames must not add a single question.
  const int askedAfter = asked;
  scene.Run(0.2);
  EXPECT_EQ(asked, askedAfter) << "the wait ends with the answer";
  EXPECT_GT(made, 1) << "the second question goes to a fresh checker";
}

}  // namespace

// A counted day asks for the notification permission through the scene's notification checker,
// and raises the flag that keeps the return from the system's dialog free of a resume ad.
#include <gtest/gtest.h>

#include <memory>

#include "ShellFixture.h"
#include "engine/platform/Notifications.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/NotificationChecker.h"

namespace {

struct FixedAnswer : DataCore::NotificationStatusChecker {
  explicit FixedAnswer(bool on) : on(on) {}
  bool areNotificationsEnabled() override { return on; }
  bool on;
};

TEST(NotificationRequest, AsksThroughTheCheckerAndHoldsBackTheResumeAdOnlyWhenNotificationsAreOff) {
  struct Case {
    const char* what;
    bool checkerSays;
    bool asked;
  };
  const Case cases[] = {
      {"the checker says notifications are allowed", true, false},
      {"the checker says they are off (the platform state alone would say allowed)", false, true},
  };
  for (const Case& c : cases) {
    shelltest::Shell s(false);
    engine::Notifications platform;  // allowed, as on a desktop
    s.world.Provide<engine::Notifications>(&platform);
    auto* checker = s.root->AddChild("NotificationChecker")->AddComponent<DataCore::NotificationChecker>();
    const bool says = c.checkerSays;
    checker->makeChecker = [says] { return std::make_unique<FixedAnswer>(says); };
    s.db->notiChecker = checker;
    OmbrelSDK::MediationManager::IsSkipResumeAds = false;

    s.db->NotificationRequest();  // what a newly counted day runs
    EXPECT_EQ(platform.RequestCount(), c.asked ? 1 : 0) << c.what;
    EXPECT_EQ(OmbrelSDK::MediationManager::IsSkipResumeAds, c.asked) << c.what;
  }
}

}  // namespace

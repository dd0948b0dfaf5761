// The consent step: who is asked, what the answer leaves behind for the next run, game time
// stopped while the form is up, and when advertisements may start.
#include <gtest/gtest.h>

#include "ConsentFixture.h"
#include "game/ombrel_sdk/ConsentManager.h"
#include "game/system/SystemCheck.h"
#include "game/ui/popup/consent/ConsentPopupController.h"
#include "game/ui/popup/no_internet/NoInternetPopupController.h"

namespace {

using OmbrelSDK::ConsentDecision;
using OmbrelSDK::ConsentManager;

// One run of the game up to the consent question. The manager gets its region and form while the
// root is still inactive, then the scene starts, InitConsent is called and one frame passes. A
// second ConsentRun on the same Profile stands for a restart. The done callback holds this, so a
// run must stay where it was built.
struct ConsentRun {
  consenttest::Scene scene;
  ConsentManager* cm = nullptr;
  CoreUI::ConsentPopupController* form = nullptr;
  int done = 0;

  ConsentRun(const consenttest::Profile& p, const std::string& region, bool debug = false) : scene(p) {
    cm = scene.root->AddChild("ConsentManager")->AddComponent<ConsentManager>();
    cm->region = region;
    cm->_isDebug = debug;
    form = CoreUI::BuildConsentPopup(scene.popups)->GetComponent<CoreUI::ConsentPopupController>();
    cm->form = form;
    scene.Start();
    engine::World* w = &scene.world;
    // The three callbacks are, in order, what to do once ads may start, how to stop game time and
    // how to resume it. Time is stopped through timeScale alone, so a test can read from that one
    // value which of the last two ran most recently.
    cm->InitConsent([this] { ++done; }, [w] { w->time.timeScale = 0; }, [w] { w->time.timeScale = 1; });
    scene.Step();
  }
  // Looks at the popup's node itself, independently of the manager's own FormShowing, so the two
  // can be checked against each other.
  bool FormUp() const { return form->node().activeInHierarchy(); }
};

TEST(Consent, WhoIsAskedAndWhenAdsStart) {
  struct Case {
    const char* region;
    bool debug;
    int stored;  // -2: nothing stored
    bool asked;
  };
  const Case cases[] = {
      {"eea", false, -2, true},   // first run in the region
      {"eea", false, 1, false},   // decided before
      {"eea", false, 0, false},   // declined before: still decided
      {"eea", false, 7, true},    // a garbled decision asks again
      {"none", false, -2, false},
      {"none", true, -2, true},   // debugging asks as if in the region
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region) + (c.debug ? " debug" : "") + " stored " + std::to_string(c.stored));
    consenttest::Profile p;
    // -2 belongs to this table and is never written. The block closes its store before ConsentRun
    // opens the same folder.
    if (c.stored != -2) {
      auto prefs = engine::Preferences::Open(p.dir.string());
      prefs->SetInt(ConsentManager::kDecisionKey, c.stored);
    }
    ConsentRun r(p, c.region, c.debug);
    EXPECT_EQ(r.FormUp(), c.asked);
    EXPECT_EQ(r.cm->FormShowing(), c.asked);
    // Example: "eea" with a stored 0 is not asked, so done is already 1 and time runs at 1; with a
    // stored 7 the form is up, done stays 0 and time is at 0.
    EXPECT_EQ(r.done, c.asked ? 0 : 1) << "ads wait for an answer only when one is asked for";
    EXPECT_FLOAT_EQ(r.scene.world.time.timeScale, c.asked ? 0.f : 1.f);
  }
}

TEST(Consent, AnswerIsStoredResumesTimeStartsAdsOnceAndIsNotAskedAgain) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accept" : "decline");
    consenttest::Profile p;
    {
      // The inner scope ends the first run, and with it its preference store, before the second
      // one opens the same profile.
      ConsentRun r(p, "eea");
      ASSERT_TRUE(r.FormUp());
      // Taken after the form has stopped time. The half second that follows is 30 frames of the
      // virtual clock, which goes on advancing while game time must not.
      const double frozen = r.scene.world.time.time;
      r.scene.Run(0.5);
      EXPECT_DOUBLE_EQ(r.scene.world.time.time, frozen) << "game time stands still behind the form";
      EXPECT_NEAR(r.form->content->localScale().x, 1.0f, 1e-3) << "the form opens on real time";
      r.form->Answer(accept);
      // If the second call were handled like the first, done would reach 2 and the check for
      // exactly 1 would fail.
      r.form->Answer(accept);  // a second tap on the way out changes nothing
      EXPECT_FALSE(r.FormUp());
      EXPECT_EQ(r.done, 1);
      EXPECT_FLOAT_EQ(r.scene.world.time.timeScale, 1.f);
      EXPECT_EQ(r.cm->Decision(), accept ? ConsentDecision::Accepted : ConsentDecision::Declined);
      EXPECT_TRUE(r.cm->CanRequestAds());
    }
    ConsentRun again(p, "eea");  // a restart on the same profile
    EXPECT_FALSE(again.FormUp());
    // The new run starts its own count at 0, so the 1 here comes from the stored answer alone, and
    // a stored decline lets ads start just as an accept does.
    EXPECT_EQ(again.done, 1);
  }
}

// The connectivity guard and the consent step both act on the same timeScale. The form stops time
// first, then the network drops and returns, and the guard's recovery must leave the value at 0
// until the form is answered.
TEST(Consent, TheNetworkComingBackDoesNotRestartTimeBehindTheForm) {
  consenttest::Profile p;
  consenttest::Scene scene(p);
  auto* check = scene.root->AddChild("SystemCheck")->AddComponent<DataCore::SystemCheck>();
  check->_internetDailog =
      CoreUI::BuildNoInternetPopup(scene.popups)->GetComponent<CoreUI::NoInternetPopupController>();
  auto* cm = scene.root->AddChild("ConsentManager")->AddComponent<ConsentManager>();
  cm->region = "eea";
  auto* form = CoreUI::BuildConsentPopup(scene.popups)->GetComponent<CoreUI::ConsentPopupController>();
  cm->form = form;
  scene.Start();
  engine::World* w = &scene.world;
  cm->InitConsent([] {}, [w] { w->time.timeScale = 0; }, [w] { w->time.timeScale = 1; });
  scene.net.SetOverride(engine::NetOverride::Offline);
  // A frame is needed after each switch, because the guard notices a change of network while the
  // world is stepped.
  scene.Step();
  scene.net.SetOverride(engine::NetOverride::Online);
  scene.Step();
  EXPECT_FALSE(check->_internetDailog->node().activeInHierarchy());
  EXPECT_FLOAT_EQ(w->time.timeScale, 0.f) << "the form is still up";
  form->Answer(true);
  EXPECT_FLOAT_EQ(w->time.timeScale, 1.f);
}

TEST(Consent, NoFormToShowLetsAdsProceed) {
  consenttest::Profile p;
  consenttest::Scene scene(p);
  auto* cm = scene.root->AddChild("ConsentManager")->AddComponent<ConsentManager>();
  cm->region = "eea";
  scene.Start();
  int done = 0, paused = 0;
  // No frame is stepped between this call and the checks, so with no form linked done has to run
  // inside InitConsent itself, and the pause callback must not run, as no answer would come to
  // resume time.
  cm->InitConsent([&] { ++done; }, [&] { ++paused; }, [] {});
  EXPECT_EQ(done, 1);
  EXPECT_EQ(paused, 0);
  EXPECT_EQ(ConsentManager::Instance, cm);
}

}  // namespace

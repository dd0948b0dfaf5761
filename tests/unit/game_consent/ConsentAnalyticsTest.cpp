// What the consent answer tells the analytics sink: a "no" (given now or stored, or no form to
// ask with where one is needed) keeps attribution out and sends nothing; a "yes", or no answer
// where none is needed, lets everything through.
#include <gtest/gtest.h>

#include "ConsentFixture.h"
#include "game/ombrel_sdk/ConsentManager.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/ui/popup/consent/ConsentPopupController.h"
#include "sdk/providers/AnalyticsSink.h"
#include "tests/support/TempFiles.h"

namespace {

using OmbrelSDK::AnalyticsSink;
using OmbrelSDK::Consent;
using OmbrelSDK::ConsentManager;

// Ties one real sink to a scratch folder and to the static SDKManager that the events go through.
// The members are destroyed after the destructor body and in reverse order, so the manager lets go
// of the pointer first, then the sink goes, and only then the folder its log lies in.
struct AttachedSink {
  testsupport::TempDir dir;
  std::unique_ptr<AnalyticsSink> sink;
  explicit AttachedSink(Consent initial) {
    OmbrelSDK::AnalyticsOptions o;
    o.profileDir = dir.path();
    o.consent = initial;
    sink = std::make_unique<AnalyticsSink>(o);
    sink->SetReady();
    OmbrelSDK::SDKManager::Attach(sink.get());
  }
  ~AttachedSink() { OmbrelSDK::SDKManager::Attach(nullptr); }
};

TEST(ConsentAnalytics, TheAnswerReachesTheSink) {
  enum Answer { kNone, kAccept, kDecline };
  struct Case {
    const char* region;
    int stored;  // -2: nothing stored
    bool withForm;
    Answer answer;
    Consent want;
  };
  const Case cases[] = {
      {"eea", -2, true, kAccept, Consent::Granted},
      {"eea", -2, true, kDecline, Consent::Declined},
      {"eea", 1, true, kNone, Consent::Granted},
      {"eea", 0, true, kNone, Consent::Declined},
      {"eea", -2, false, kNone, Consent::Declined},  // nobody could say yes
      {"none", -2, true, kNone, Consent::Granted},
      {"none", 0, true, kNone, Consent::Declined},   // a stored "no" holds anywhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " stored " + std::to_string(c.stored) + (c.withForm ? "" : " no form") +
                 " answer " + std::to_string(c.answer));
    consenttest::Profile p;
    // The store opened here is a temporary that is gone at the end of the statement, before Scene
    // opens the same folder, so the manager meets the value as one left by an earlier run.
    if (c.stored != -2) engine::Preferences::Open(p.dir.string())->SetInt(ConsentManager::kDecisionKey, c.stored);
    // The sink starts out Pending only in the region that needs an answer. For "none" with a
    // stored 0 it starts Granted, so that row shows the stored refusal pulling it back to
    // Declined. Being declared before the scene, it also outlives the manager that reports to it.
    AttachedSink attached(std::string(c.region) == "eea" ? Consent::Pending : Consent::Granted);
    consenttest::Scene scene(p);
    auto* cm = scene.root->AddChild("ConsentManager")->AddComponent<ConsentManager>();
    cm->region = c.region;
    auto* form = CoreUI::BuildConsentPopup(scene.popups)->GetComponent<CoreUI::ConsentPopupController>();
    // The popup is built in every case but linked only here, so the row without a form has a
    // manager that cannot ask anyone.
    if (c.withForm) cm->form = form;
    scene.Start();
    int done = 0;
    cm->InitConsent([&] { ++done; }, {}, {});
    if (c.answer != kNone) {
      ASSERT_EQ(attached.sink->GetConsent(), Consent::Pending) << "nothing is settled while the form is up";
      form->Answer(c.answer == kAccept);
    }
    EXPECT_EQ(done, 1) << "ads start either way, personalised only after a yes";
    EXPECT_EQ(attached.sink->GetConsent(), c.want);

    // One probe for each path: the attribution call, and a tracking event whose device_id is the
    // only place "d-1" can come from.
    OmbrelSDK::SDKManager::PushAFEvent("af_probe");
    OmbrelSDK::SDKManager::AddTrackingEvent("probe", {{"device_id", "d-1"}, {"n", 1}});
    // The log is read back as plain text, so the writes have to be finished before the searches
    // below mean anything.
    ASSERT_TRUE(attached.sink->WaitWritten());
    const std::string file = testsupport::ReadRaw(attached.sink->LogPath());
    EXPECT_EQ(file.find("af_probe") != std::string::npos, c.want == Consent::Granted) << file;
    // The quotes matter: af_probe contains the word probe, but not directly after a quote. The
    // tracking event itself is expected in the log whatever the answer was; only its device id
    // depends on a yes.
    EXPECT_NE(file.find("\"probe\""), std::string::npos) << file;
    EXPECT_EQ(file.find("d-1") != std::string::npos, c.want == Consent::Granted) << file;
  }
}

}  // namespace

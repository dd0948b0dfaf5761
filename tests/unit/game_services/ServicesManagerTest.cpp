// The service layer's start-up against a real HTTP server: what reaches the preference store,
// what a bad answer leaves alone, the order of events queued before readiness.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "game/ombrel_sdk/OB_Utils.h"

namespace {

using servicestest::Options;
using servicestest::Scene;
using namespace std::chrono_literals;

// Each entry tests one conversion: a fraction for a whole-number key, text and a real boolean for
// boolean keys, JSON carried inside strings, and a key the defaults list lacks. rating_location is
// left out on purpose, to show that its default survives.
const char* kGoodDocument = R"({"ads_interval": 12.9, "hien_qc": "True", "resume_ads": false,
  "data_item": "{\"categories\":[]}", "bg_remote_config": "{\"bg\":1}", "unknown_key": 5})";

// Each route stands for one way a fetch can end. A test picks one through At(), and its Scene,
// being local to the test body, is gone before the server and the folder are.
class RemoteFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    server.http().Get("/good", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(kGoodDocument, "application/json");
    });
    server.http().Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      // Holds the answer back past the client's 400 ms total limit. The body itself is good, so if
      // a late answer were accepted, ads_interval would read 12 instead of the cached value.
      server.Hold();
      r.set_content(kGoodDocument, "application/json");
    });
    server.http().Get("/huge", [](const httplib::Request&, httplib::Response& r) {
      // Valid JSON of more than 4096 bytes against a limit of 1024, so size is the only ground for
      // refusing it.
      r.set_content("{\"ads_interval\": 7, \"pad\": \"" + std::string(4096, 'x') + "\"}", "application/json");
    });
    server.http().Get("/malformed", [](const httplib::Request&, httplib::Response& r) {
      // Cut off after a complete pair: the 7 must not be picked up from a document that does not
      // parse as a whole.
      r.set_content("{\"ads_interval\": 7,", "application/json");
    });
    server.http().Get("/error", [](const httplib::Request&, httplib::Response& r) {
      // The body would parse, so only the status marks this answer as bad.
      r.status = 500;
      r.set_content("{\"ads_interval\": 7}", "application/json");
    });
    server.http().Get("/wrongtype", [](const httplib::Request&, httplib::Response& r) {
      // The document parses, so the fetch succeeds and the values are judged one by one: "soon" is
      // no number and [1] is no boolean, while hien_qc has a usable type.
      r.set_content(R"({"ads_interval": "soon", "resume_ads": [1], "hien_qc": false})", "application/json");
    });
    server.Start();
  }
  // Limits are small so that failures come quickly: the slow case ends after 400 ms, and 1 KB is
  // room enough for the good document but not for the padded one.
  Options At(const std::string& path) {
    Options o;
    o.source = server.Url(path);
    o.mediation = false;
    o.http.connectTimeoutMs = 1000;
    o.http.totalTimeoutMs = 400;
    o.http.maxResponseBytes = 1024;
    return o;
  }
  sdktest::TempDir dir;
  sdktest::TestServer server;
};

TEST_F(RemoteFetch, AGoodAnswerReachesTheStoreTyped) {
  Scene s(dir, At("/good"));
  ASSERT_TRUE(s.StepUntil([&] { return s.FetchedOk(); }));
  EXPECT_TRUE(OmbrelSDK::ServicesManager::IsReady);
  EXPECT_EQ(s.prefs->GetInt("ads_interval", -1), 12);  // 12.9 cached as 12
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("ads_interval"), 12);
  EXPECT_TRUE(OmbrelSDK::OB_Data::GetBoolData("hien_qc"));  // "True"
  EXPECT_FALSE(OmbrelSDK::OB_Data::GetBoolData("resume_ads"));
  EXPECT_FALSE(s.prefs->HasKey("unknown_key"));
  // Keys the document lacks keep their default, not a zero written over it.
  EXPECT_FALSE(s.prefs->HasKey("rating_location"));
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("rating_location"), 3);
  ASSERT_EQ(s.dataItems.size(), 1u);
  EXPECT_EQ(s.dataItems[0], "{\"categories\":[]}");
  ASSERT_EQ(s.bgConfigs.size(), 1u);
  EXPECT_EQ(s.bgConfigs[0], "{\"bg\":1}");
  // A good first fetch leads to a single report, although a second pass exists. The next test
  // shows {false, true} when the first one fails.
  EXPECT_EQ(s.fetched, std::vector<bool>{true});
}

// Each bad answer: the first fetch reports false, the second pass still activates (nothing new),
// and the value cached by an earlier run stays.
TEST_F(RemoteFetch, BadAnswersNeverReplaceTheCachedValue) {
  const struct {
    const char* path;
    bool firstFails;
  } cases[] = {{"/slow", true}, {"/huge", true}, {"/malformed", true}, {"/error", true}, {"/wrongtype", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh profile for each case, so values cached by one cannot hide a failure in the next.
    sdktest::TempDir profile;
    {
      // The inner scope closes this store before the Scene opens the same folder.
      auto prefs = engine::Preferences::Open(profile.path());
      // 45 differs from the default 30 and from the served 7 and 12, so the value read later tells
      // which source it came from.
      prefs->SetInt("ads_interval", 45);
      prefs->SetInt("resume_ads", 1);
      prefs->SetString("data_item", "cached catalog");
    }
    Scene s(profile, At(c.path));
    ASSERT_TRUE(s.StepUntil([&] { return s.FetchedOk(); }));
    if (c.firstFails) {
      EXPECT_EQ(s.fetched, (std::vector<bool>{false, true}));
    }
    EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("ads_interval"), 45);
    EXPECT_TRUE(OmbrelSDK::OB_Data::GetBoolData("resume_ads"));
    // The callback still fires once after a bad answer, with the cached text.
    ASSERT_EQ(s.dataItems.size(), 1u);
    EXPECT_EQ(s.dataItems[0], "cached catalog");
  }
}

TEST_F(RemoteFetch, ValuesSurviveARestartOffline) {
  {
    // Scoped so that the first run is fully torn down, globals included, before the second opens
    // the same profile.
    Scene s(dir, At("/good"));
    ASSERT_TRUE(s.StepUntil([&] { return s.FetchedOk(); }));
  }
  Options offline = At("/good");
  offline.online = false;
  Scene s(dir, offline);
  s.Run(2);
  EXPECT_FALSE(OmbrelSDK::ServicesManager::IsReady);
  EXPECT_TRUE(s.fetched.empty());
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("ads_interval"), 12);
  EXPECT_FALSE(OmbrelSDK::OB_Data::GetBoolData("resume_ads"));
  EXPECT_EQ(OmbrelSDK::OB_Data::GetStringData("data_item"), "{\"categories\":[]}");
}

TEST(ServicesStartUp, FirstLaunchOfflineServesDefaultsThenTheFetchedValue) {
  sdktest::TempDir dir;
  sdktest::WriteRaw(dir / "server.json", R"({"resume_ads": false})");
  Options o;
  o.online = false;
  o.mediation = false;
  o.source = dir / "server.json";
  Scene s(dir, o);
  s.Run(1);
  EXPECT_TRUE(OmbrelSDK::OB_Data::GetBoolData("resume_ads"));  // the default, written "True"
  // The network returns while the scene is running; the same ServicesManager has to notice it and
  // start fetching.
  s.net.SetOverride(engine::NetOverride::Online);
  ASSERT_TRUE(s.StepUntil([&] { return s.FetchedOk(); }));
  EXPECT_FALSE(OmbrelSDK::OB_Data::GetBoolData("resume_ads"));
}

TEST(ServicesStartUp, EventsQueuedBeforeReadinessGoOutFirstInOrder) {
  sdktest::TempDir dir;
  sdktest::WriteRaw(dir / "server.json", "{}");
  Options o;
  o.online = false;
  o.mediation = false;
  o.source = dir / "server.json";
  Scene s(dir, o);
  const std::vector<std::string> early{"start_doll_0", "finish_head", "af_first", "finish_body", "start_doll_1"};
  for (const auto& e : early) {
    // rfind with position 0 tests for a prefix, so only "af_first", at index 2, takes the
    // attribution route. Putting it in the middle shows that both kinds share one queue and keep
    // their order.
    if (e.rfind("af_", 0) == 0) OmbrelSDK::SDKManager::PushAFEvent(e);
    else OmbrelSDK::SDKManager::AddTrackingEvent(e, {{"n", 1}});
  }
  s.Run(1);
  EXPECT_EQ(s.services->PendingEvents(), early.size());
  EXPECT_TRUE(s.EventNames().empty());
  s.net.SetOverride(engine::NetOverride::Online);
  // This frame lets the services see the network and empty the queue. The event added next must
  // therefore come sixth, behind the five early ones.
  s.Step();
  OmbrelSDK::SDKManager::AddTrackingEvent("after_ready");
  const auto events = s.Events();
  ASSERT_EQ(events.size(), early.size() + 1);
  for (size_t i = 0; i < early.size(); ++i) {
    EXPECT_EQ(events[i]["name"], early[i]);
    EXPECT_EQ(events[i]["channel"], i == 2 ? "attribution" : "analytics");
    EXPECT_TRUE(events[i]["t"].is_string());
    EXPECT_TRUE(events[i]["params"].is_object());
  }
  EXPECT_EQ(events.back()["name"], "after_ready");
}

// Scripted runs on the virtual clock: both fetches and the activation land within one frame.
TEST(ServicesStartUp, SettledFetchesLandWithinTheFrame) {
  sdktest::TempDir dir;
  sdktest::WriteRaw(dir / "server.json", R"({"ads_interval": 5})");
  Options o;
  o.mediation = false;
  o.source = dir / "server.json";
  o.settleFetches = true;
  Scene s(dir, o);
  // Just this frame and the constructor's, with no waiting loop: with settleFetches on, the result
  // must not depend on how fast a worker thread is.
  s.Step();
  EXPECT_EQ(s.fetched, std::vector<bool>{true});
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("ads_interval"), 5);
}

TEST(ServicesStartUp, SessionTimersRunOnGameTime) {
  sdktest::TempDir dir;
  sdktest::WriteRaw(dir / "server.json", "{}");
  Options o;
  o.mediation = false;
  o.source = dir / "server.json";
  Scene s(dir, o);
  // Steps of 1/3 s keep the count low: 28.5 minutes take 5,130 frames here against 102,600 at 1/60
  // s.
  auto runMinutes = [&](double minutes) {
    for (int i = 0; i < static_cast<int>(minutes * 60 * 3 + 0.5); ++i) s.Step(1.0 / 3);
  };
  // Stops just short of the first mark, at 2 minutes.
  runMinutes(1.9);
  EXPECT_TRUE(s.services->SessionEventsSent().empty());
  s.world.time.timeScale = 0;  // a popup stops game time: the timers wait
  runMinutes(5);
  EXPECT_TRUE(s.services->SessionEventsSent().empty());
  s.world.time.timeScale = 1;
  // Game time reaches 1.9 + 28.5 = 30.4 minutes, just past the 30-minute mark. The five frozen
  // minutes are not part of that sum; the check before this line is what proves they did not
  // count.
  runMinutes(28.5);
  EXPECT_EQ(s.services->SessionEventsSent(), (std::vector<std::string>{"2m", "5m", "10m", "15m", "20m", "30m"}));
  const auto names = s.EventNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "session_30m"), names.end());
}

TEST(ServicesStartUp, AFailedDependencyCheckLeavesTheServicesOff) {
  sdktest::TempDir dir;
  Options o;
  o.mediation = false;
  o.startServices = false;
  Scene s(dir, o);
  // Deactivated again so that checkDependencies is in place before the new component starts. The
  // network is online by default, so only the failed check can keep the services off.
  s.root->SetActive(false);
  auto* sm = s.root->AddChild("ServicesManager")->AddComponent<OmbrelSDK::ServicesManager>();
  sm->checkDependencies = [] { return std::string("UnavailableMissing"); };
  // Created before activation, since the warning is logged during start-up.
  sdktest::LogRecorder log;
  s.root->SetActive(true);
  s.Run(1);
  EXPECT_FALSE(OmbrelSDK::ServicesManager::IsReady);
  EXPECT_TRUE(s.fetched.empty());
  EXPECT_TRUE(log.Has(engine::log::Level::Warning, "UnavailableMissing"));
}

TEST(OBUtils, StringToBoolAndLogPrefix) {
  // Case is ignored but the whole text has to match: "TRUE" passes, while "truex", "1" and the
  // empty string read as false.
  const struct {
    const char* text;
    bool expected;
  } cases[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"", false}, {"1", false}, {"truex", false}, {"false", false}};
  for (const auto& c : cases) EXPECT_EQ(OmbrelSDK::OB_Utils::StringToBool(c.text), c.expected) << c.text;
  sdktest::LogRecorder log;
  OmbrelSDK::OB_Utils::Log("hello", OmbrelSDK::LogType::Warning);
  EXPECT_TRUE(log.Has(engine::log::Level::Warning, "====> Ombrel SDK: hello"));
}

TEST(OBData, KeysMissingFromTheListWarnAndReadEmpty) {
  sdktest::TempDir dir;
  auto prefs = engine::Preferences::Open(dir.path());
  // A value of 1 really is stored under this key, yet the reads below give false and 0: the
  // defaults list decides which keys exist, not the store.
  prefs->SetInt("not_listed", 1);
  OmbrelSDK::OB_Data::Attach(prefs.get(), *OmbrelSDK::OB_Data::ParseDefaults(servicestest::kDefaults));
  sdktest::LogRecorder log;
  EXPECT_FALSE(OmbrelSDK::OB_Data::GetBoolData("not_listed"));
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("not_listed"), 0);
  EXPECT_TRUE(log.Has(engine::log::Level::Warning, "Fetching Remote Config Data Key not_listed not found!"));
  // OB_Data was given a raw pointer to `prefs`, so it has to let go before the local store is
  // destroyed.
  OmbrelSDK::OB_Data::Detach();
}

}  // namespace

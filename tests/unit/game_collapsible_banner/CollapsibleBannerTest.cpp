// The collapsible bottom banner over the house banner network: screen requests capped by
// "collap_interval", the automatic reload on "collapsible_banner_reload_time", waiting out
// full-screen advertisements, the plain banner around them and after the battle, the ads switch,
// revenue, clicks and load failures. The scene is the service fixture's, with the second network
// and the banner manager wired into the ad start-up as the main scene does.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "../game_services/ServicesFixture.h"
#include "engine/ui/Button.h"
#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"
#include "game/ombrel_sdk/collapsible/CollapsibleBannerManager.h"
#include "game/ui/ads/HouseAdViews.h"
#include "game/ui/ads/HouseCollapsibleBanner.h"

namespace {

using OmbrelSDK::AdFill;
using OmbrelSDK::BannerNativeNetwork;
using OmbrelSDK::CollapsibleBannerManager;
using OmbrelSDK::MediationManager;
using servicestest::Options;
using servicestest::Scene;

// The two numbers become default values of the remote configuration, while document is written out
// as the server's answer and can carry further keys. With online false, Start returns without
// waiting for the services.
struct Config {
  int interval = 20;     // "collap_interval"
  int reloadTime = 300;  // "collapsible_banner_reload_time"
  bool online = true;
  std::string document = "{}";
};

// Each test calls Start, possibly once per table case, and then drives banner and steps the scene.
// The raw pointers below refer to components inside s, so they are valid only until the next Start
// or TearDown.
class Collapsible : public ::testing::Test {
 protected:
  // Also between the cases of a table: each case starts from a new profile and log.
  void TearDown() override {
    // The scene goes first because it was built on the directory and ran under the log recorder;
    // both outlive it. The manager's static state is reset once no scene uses it.
    s.reset();
    CollapsibleBannerManager::Reset();
    log.reset();
    dir.reset();
  }

  void Start(const Config& config = {}) {
    // Makes a second Start in the same test begin clean. An ASSERT that fails in this helper ends
    // the helper only, not the test that called it.
    TearDown();
    dir = std::make_unique<sdktest::TempDir>();
    log = std::make_unique<sdktest::LogRecorder>();
    // Written before the scene is built, since the scene's options name this file as their source.
    sdktest::WriteRaw(*dir / "server.json", config.document);
    Options o;
    o.source = *dir / "server.json";
    o.online = config.online;
    s = std::make_unique<Scene>(*dir, o);
    // The fixture's defaults lack the banner's two keys.
    auto defaults = OmbrelSDK::OB_Data::Defaults();
    // Numbers are handed over as text together with their type, so an interval of 20 is stored as
    // "20".
    defaults.push_back(OmbrelSDK::RemoteConfigData{CollapsibleBannerManager::kIntervalKey,
                                                   OmbrelSDK::DATA_TYPE::NUMBER, std::to_string(config.interval)});
    defaults.push_back(OmbrelSDK::RemoteConfigData{CollapsibleBannerManager::kReloadTimeKey,
                                                   OmbrelSDK::DATA_TYPE::NUMBER, std::to_string(config.reloadTime)});
    OmbrelSDK::OB_Data::Attach(s->prefs.get(), defaults);

    engine::Node& mn = s->mediation->node();
    second = mn.AddComponent<BannerNativeNetwork>();
    // Banners are placed in the same layer that ShownBanners and FullScreenAd search, which also
    // makes their sibling order comparable with that of a full-screen ad.
    second->bannerParent = s->overlayLayer;
    house = mn.GetComponent<OmbrelSDK::HouseAdNetwork>();
    banner = s->root->AddChild(CollapsibleBannerManager::kName)->AddComponent<CollapsibleBannerManager>();
    // What the main scene hands the ad start-up and the coordinator.
    auto& slots = s->mediation->secondNetwork;
    BannerNativeNetwork* net = second;
    // Captures a copy of the component pointer instead of the fixture. The three slots below look
    // the manager up at each call and do nothing when there is none.
    slots.init = [net](std::function<void()> ready) { net->Initialize(std::move(ready)); };
    slots.allowCollapsible = [] {
      if (auto* c = CollapsibleBannerManager::Instance()) c->SetLoad();
    };
    slots.reloadCollapsible = [] {
      if (auto* c = CollapsibleBannerManager::Instance()) c->ReloadBanner();
    };
    slots.showCollapsible = [](bool show) {
      if (auto* c = CollapsibleBannerManager::Instance()) c->ShowBanner(show);
    };
    // Offline cases skip this wait; the revenue test relies on the services still being unready
    // when Start returns.
    if (config.online) {
      ASSERT_TRUE(s->StepUntil([&] { return s->qc->Decided(); }));
      s->Run(1.0);  // the mediated formats load
    }
  }

  // Allowed and asked once: the first collapsible banner is on screen.
  void FirstBanner() {
    // Both calls are needed, as a screen request made before SetLoad creates no view. The second
    // that follows covers the load, so callers start with a banner that has been up for slightly
    // less than that.
    banner->SetLoad();
    banner->ReloadBanner();
    s->Run(1.0);
    ASSERT_TRUE(banner->_bannerView);
    ASSERT_TRUE(banner->_bannerView->Loaded());
  }
  std::string RequestId() const {
    auto it = banner->LastRequest().Extras.find("collapsible_request_id");
    // Plain banners carry no extras and give an empty string. Tests compare ids before and after a
    // wait to learn whether a new collapsible request was made.
    return it == banner->LastRequest().Extras.end() ? std::string() : it->second;
  }
  // The banner nodes drawn in the ads layer.
  std::vector<engine::Node*> ShownBanners() const {
    std::vector<engine::Node*> out;
    for (const auto& c : s->overlayLayer->children())
      if (c->name() == HouseAds::HouseCollapsibleBanner::kName && c->activeInHierarchy()) out.push_back(c.get());
    return out;
  }
  engine::Node* FullScreenAd() const {
    for (const auto& c : s->overlayLayer->children())
      if (c->name() == HouseAds::HouseAdOverlay::kName && c->activeInHierarchy()) return c.get();
    return nullptr;
  }
  std::vector<nlohmann::json> BannerImpressions() {
    std::vector<nlohmann::json> out;
    // Filters on the format as well, because the other ad formats of the scene can report
    // impressions under the same event name.
    for (const auto& e : s->Events())
      if (e["name"] == "ad_impression" && e["params"]["ad_format"] == "collapsible_banner") out.push_back(e);
    return out;
  }

  std::unique_ptr<sdktest::TempDir> dir;
  std::unique_ptr<sdktest::LogRecorder> log;
  std::unique_ptr<Scene> s;
  BannerNativeNetwork* second = nullptr;
  OmbrelSDK::HouseAdNetwork* house = nullptr;
  CollapsibleBannerManager* banner = nullptr;
};

TEST(CollapsibleRequestId, RandomVersion4InTextForm) {
  // The third group starts with the version digit 4 and the fourth with 8, 9, a or b. Thirty-two
  // digits and four hyphens make the 36 characters other tests look for.
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = CollapsibleBannerManager::NewRequestId();
    ASSERT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  // A repeated id would leave the set smaller than the number of calls.
  EXPECT_EQ(seen.size(), 2000u);
}

TEST_F(Collapsible, FirstScreenRequestLoadsACollapsibleBannerAtOnce) {
  Start();
  EXPECT_FALSE(banner->canShow);
  banner->ReloadBanner();  // not allowed yet
  s->Run(1.0);
  EXPECT_FALSE(banner->_bannerView);

  banner->SetLoad();
  // A value far above the usual intervals lets the very first screen request through without
  // waiting.
  EXPECT_FLOAT_EQ(banner->intervalTime, 9999);
  banner->ReloadBanner();
  s->Run(1.0);
  ASSERT_TRUE(banner->_bannerView);
  EXPECT_TRUE(banner->_bannerView->Loaded());
  EXPECT_TRUE(banner->_bannerView->Collapsible());
  EXPECT_EQ(banner->_bannerView->AdUnitId(), "house_collapsible");
  EXPECT_EQ(banner->LastRequest().Extras.at("collapsible"), "bottom");
  EXPECT_EQ(RequestId().size(), 36u);
  // Down from 9999 to under a second: the load restarted the count against which the next screen
  // request is measured.
  EXPECT_LT(banner->intervalTime, 1.0f);
  EXPECT_EQ(ShownBanners().size(), 1u);
  EXPECT_TRUE(log->Has(engine::log::Level::Info, "Creating banner view"));
  EXPECT_TRUE(log->Has(engine::log::Level::Info, "Banner view loaded an ad with response : "));
  EXPECT_TRUE(log->Has(engine::log::Level::Info, "Banner view recorded an impression."));
  EXPECT_TRUE(banner->AutoReloadRunning());
}

// On the real clock the view is made, hidden, when the load starts (its texts rasterised
// over the load's frames), and that very view is the one shown when the load ends.
TEST_F(Collapsible, APrebuiltViewMadeWhenTheLoadStartsIsTheOneShown) {
  Start();
  // Set before the first request so that both rounds below take this path.
  second->prebuildBanners = true;
  banner->SetLoad();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 0) banner->ReloadBanner();
    else banner->LoadAd();  // a later load: the next card, made ahead too
    // Null in the first round; in the second it is the card already on screen, the only one
    // allowed to show while the next is being prepared.
    const engine::Node* before = ShownBanners().empty() ? nullptr : ShownBanners()[0];
    engine::Node* made = nullptr;
    for (int frame = 0; frame < 60 && !made; ++frame) {
      s->Step();
      for (const auto& c : s->overlayLayer->children())
        if (c->name() == HouseAds::HouseCollapsibleBanner::kName && !c->activeSelf()) made = c.get();
      ASSERT_TRUE(ShownBanners().empty() || ShownBanners()[0] == before) << "shown before it was made ahead";
    }
    ASSERT_NE(made, nullptr) << "made hidden while the load runs";
    // Held through a Ref because a raw pointer could mislead: if the node were destroyed during
    // the run, a new one might reuse its address and compare equal.
    engine::Ref<engine::Node> ahead(made);
    s->Run(1.0);
    ASSERT_EQ(ShownBanners().size(), 1u);
    EXPECT_EQ(ShownBanners()[0], ahead.Get()) << "the view made ahead is the one shown";
  }
}

TEST_F(Collapsible, DebugUsesTheNetworksTestUnit) {
  Start();
  // Set before the first view is created, as the view is given its ad unit id then.
  banner->IsDebug = true;
  FirstBanner();
  EXPECT_EQ(banner->_bannerView->AdUnitId(), BannerNativeNetwork::kTestBannerUnit);
}

// FirstBanner has already used up one second. The 19 s case therefore comes close to the 20 s
// interval without reaching it, while 25 s is clearly past it. An interval of 0 lets a request
// through even half a second later.
TEST_F(Collapsible, ScreenRequestsReloadOnlyAfterTheInterval) {
  struct Case {
    int interval;
    double after;  // seconds since the last load when the screen asks
    bool reloads;
  } cases[] = {{20, 5, false}, {20, 25, true}, {20, 19, false}, {0, 0.5, true}, {60, 45, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "interval " << c.interval << " after " << c.after);
    Config config;
    config.interval = c.interval;
    Start(config);
    FirstBanner();
    const std::string first = RequestId();
    s->Run(c.after);
    banner->ReloadBanner();
    s->Run(1.0);
    // A reload shows as a changed request id. The checks below hold in both outcomes, because a
    // refused request must leave the loaded banner in place.
    EXPECT_EQ(RequestId() != first, c.reloads);
    ASSERT_TRUE(banner->_bannerView);
    EXPECT_TRUE(banner->_bannerView->Loaded());
  }
}

// The third case has an interval longer than the period, and the last stops scaled time
// altogether; the reload must come on schedule in both.
TEST_F(Collapsible, ReloadsItselfEveryPeriodOfRealTime) {
  struct Case {
    int reloadTime;
    int interval;  // screen requests only: the automatic reload ignores it
    float timeScale;
  } cases[] = {{30, 20, 1}, {45, 20, 1}, {30, 60, 1}, {30, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reload " << c.reloadTime << " interval " << c.interval << " scale "
                                    << c.timeScale);
    Config config;
    config.interval = c.interval;
    config.reloadTime = c.reloadTime;
    Start(config);
    FirstBanner();
    s->world.time.timeScale = c.timeScale;
    std::string last = RequestId();
    double sinceLoad = 1.0;  // FirstBanner ran a second past the load
    for (int period = 0; period < 2; ++period) {
      // For a period of 30 s this runs 28.5 s and stops 29.5 s after the load, still on the old
      // request. The next 1.5 s end one second past the reload, so sinceLoad is 1 again for the
      // second round.
      s->Run(c.reloadTime - 0.5 - sinceLoad);
      EXPECT_EQ(RequestId(), last) << "period " << period;
      s->Run(1.5);  // past the network's load time
      sinceLoad = 1.0;
      EXPECT_NE(RequestId(), last) << "period " << period;
      last = RequestId();
      ASSERT_TRUE(banner->_bannerView);
      EXPECT_TRUE(banner->_bannerView->Loaded());
      EXPECT_TRUE(banner->_bannerView->Collapsible());
    }
  }
}

// Each case raises a different sign of a full-screen ad: the mediation's flag, the active overlay
// node or the app-open manager's flag. The banner has to respect each of them alone.
TEST_F(Collapsible, ReloadDueUnderAFullScreenAdWaitsUntilItCloses) {
  struct Case {
    const char* what;
    std::function<void(Scene&, bool)> set;
  } cases[] = {
      {"full-screen ad", [](Scene& sc, bool on) { sc.mediation->ToggleIsShowingAds(on); }},
      {"interstitial overlay", [](Scene& sc, bool on) { sc.interAds->node().SetActive(on); }},
      {"app-open ad", [](Scene&, bool on) { OmbrelSDK::AppOpenAdManager::Instance()->_isDisplayed = on; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config config;
    config.reloadTime = 10;
    Start(config);
    FirstBanner();
    const std::string first = RequestId();
    c.set(*s, true);
    s->Run(12);  // the reload came due at 10 s
    EXPECT_EQ(RequestId(), first);
    ASSERT_TRUE(banner->_bannerView);
    // The first view had already loaded, so a count of 0 means that it was replaced by a new one
    // whose load is being held back.
    EXPECT_EQ(banner->_bannerView->LoadsStarted(), 0);
    EXPECT_TRUE(ShownBanners().empty());
    s->Run(20);  // however long it stays up
    EXPECT_EQ(RequestId(), first);
    c.set(*s, false);
    // One second is enough: the overdue reload starts on closing and does not wait for another
    // full period of 10 s.
    s->Run(1.0);
    EXPECT_NE(RequestId(), first);
    EXPECT_TRUE(banner->_bannerView->Loaded());
    EXPECT_TRUE(banner->AutoReloadRunning());
  }
}

TEST_F(Collapsible, AfterTheBattleThePlainBannerStaysUntilTheNextScreenRequest) {
  Config config;
  config.reloadTime = 10;
  Start(config);
  FirstBanner();
  banner->StopReloadingBanner();
  s->Run(1.0);
  ASSERT_TRUE(banner->_bannerView);
  // Kept to prove that the very same view is still there after the wait; it is compared before it
  // is used again.
  auto* plain = banner->_bannerView.get();
  EXPECT_TRUE(plain->Loaded());
  EXPECT_FALSE(plain->Collapsible());
  EXPECT_TRUE(banner->LastRequest().Extras.empty());
  EXPECT_FALSE(banner->AutoReloadRunning());
  EXPECT_TRUE(log->Has(engine::log::Level::Info, "Loading normal banner ad."));

  s->Run(35);  // three reload periods
  ASSERT_EQ(banner->_bannerView.get(), plain);
  // Exactly one load over 35 s: neither the collapsible reload nor a refresh of the plain banner
  // has run.
  EXPECT_EQ(plain->LoadsStarted(), 1);
  EXPECT_TRUE(banner->LastRequest().Extras.empty());
  EXPECT_EQ(ShownBanners().size(), 1u);

  // More than the default interval of 20 s has passed by now, so this request is not refused. It
  // brings back both the collapsible banner and the automatic reload.
  banner->ReloadBanner();
  s->Run(1.0);
  EXPECT_EQ(RequestId().size(), 36u);
  EXPECT_TRUE(banner->_bannerView->Collapsible());
  EXPECT_TRUE(banner->AutoReloadRunning());
}

// Either condition is enough by itself, and each of the three entry points checks both. The
// request does not merely get ignored: it takes down the banner that is already up.
TEST_F(Collapsible, AdsSwitchOffOrNotAllowedRemovesTheView) {
  struct Case {
    const char* what;
    bool switchOff;  // else canShow is cleared
    enum Request { Screen, Load, BattleResult } request;
  } cases[] = {
      {"switch off, screen request", true, Case::Screen},   {"switch off, load", true, Case::Load},
      {"switch off, battle result", true, Case::BattleResult}, {"not allowed, screen request", false, Case::Screen},
      {"not allowed, load", false, Case::Load},             {"not allowed, battle result", false, Case::BattleResult},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config config;
    config.reloadTime = 10;
    Start(config);
    FirstBanner();
    if (c.switchOff) s->prefs->SetInt("hien_qc", 0);
    else banner->canShow = false;
    switch (c.request) {
      case Case::Screen: banner->ReloadBanner(); break;
      case Case::Load: banner->LoadAd(); break;
      case Case::BattleResult: banner->StopReloadingBanner(); break;
    }
    // Checked before any frame is stepped, so the view has to be gone when the call returns.
    EXPECT_FALSE(banner->_bannerView);
    EXPECT_TRUE(log->Has(engine::log::Level::Info, "Destroying banner view."));
    s->Run(1.0);
    EXPECT_TRUE(ShownBanners().empty());
    EXPECT_FALSE(banner->AutoReloadRunning());
    // Longer than the 10 s reload period, so a timer left running would have brought a banner
    // back.
    s->Run(15);  // nothing comes back by itself
    EXPECT_FALSE(banner->_bannerView);
  }
}

// The banner goes through four stages: removed before the ad, created again without loading while
// the ad is up, loaded as a plain banner after closing, and then replaced by a collapsible one
// only if no medium rectangle is shown.
TEST_F(Collapsible, PlainBannerAroundAnInterstitial) {
  struct Case {
    bool mrecUp;  // a screen shows the medium rectangle
    bool reloads;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mrecUp ? "medium rectangle up" : "no medium rectangle");
    Config config;
    config.reloadTime = 10;
    config.document = R"({"ads_interval": 0})";
    Start(config);
    // Set before the interstitial starts, as it decides whether the automatic reload resumes after
    // the ad.
    s->ui->canShowMrec = c.mrecUp;
    FirstBanner();
    ASSERT_TRUE(s->mediation->_interAd->IsReady());

    // The overlay before the interstitial takes the banner away.
    s->interAds->ShowInter();
    // Already gone when ShowInter returns, before the ad itself has appeared.
    EXPECT_FALSE(banner->_bannerView);
    EXPECT_TRUE(ShownBanners().empty());
    // While the interstitial is up no banner is drawn, let alone above it.
    engine::Node* ad = nullptr;
    for (int frame = 0; frame < 120; ++frame) {
      s->Step();
      if (!ad) ad = FullScreenAd();
      for (engine::Node* b : ShownBanners())
        ASSERT_TRUE(ad && b->SiblingIndex() < ad->SiblingIndex()) << "frame " << frame;
    }
    ASSERT_NE(ad, nullptr);
    ASSERT_TRUE(MediationManager::IsShowingAds);
    ASSERT_TRUE(banner->_bannerView);  // made again when the ad was displayed, not loaded
    EXPECT_EQ(banner->_bannerView->LoadsStarted(), 0);

    engine::Node* close = ad->FindDeep(HouseAds::HouseAdOverlay::kCloseName);
    ASSERT_NE(close, nullptr);
    close->GetComponent<engine::Button>()->onClick.Invoke();
    s->Run(1.0);
    ASSERT_TRUE(banner->_bannerView);
    EXPECT_TRUE(banner->_bannerView->Loaded());
    // The first banner after the ad is plain in both cases; they differ only in what follows.
    EXPECT_FALSE(banner->_bannerView->Collapsible());
    EXPECT_TRUE(banner->LastRequest().Extras.empty());
    EXPECT_EQ(ShownBanners().size(), 1u);
    EXPECT_EQ(banner->AutoReloadRunning(), c.reloads);
    // One second more than the reload period. With the reload running the banner is collapsible
    // again, otherwise the plain one still stands.
    s->Run(11);
    EXPECT_EQ(banner->LastRequest().Extras.count("collapsible") == 1, c.reloads);
    EXPECT_EQ(banner->_bannerView->Collapsible(), c.reloads);
  }
}

// The report must not depend on timing: a banner that pays before the services are ready is
// reported later, exactly once and with the same values.
TEST_F(Collapsible, PaidImpressionIsReportedAsCollapsibleBanner) {
  struct Case {
    bool readyFirst;  // the analytics service is up when the banner pays
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readyFirst ? "ready" : "not ready yet");
    Config config;
    // Being offline keeps the services unready, while the house banner still loads and pays.
    config.online = c.readyFirst;
    Start(config);
    ASSERT_EQ(OmbrelSDK::ServicesManager::IsReady, c.readyFirst);
    FirstBanner();
    // The logged 500 is in millionths of the currency, so the reported value is 500 / 1e6 =
    // 0.0005.
    EXPECT_TRUE(log->Has(engine::log::Level::Info, "Banner view paid 500 USD."));
    EXPECT_TRUE(log->Has(engine::log::Level::Info,
                        "collapsible_banner: Log adRevenue - adSourceName HouseAds Network - value 0.0005 - "
                        "currencyCode USD"));
    if (!c.readyFirst) {
      s->Run(3.0);
      EXPECT_TRUE(BannerImpressions().empty());
      // Going online lets the services finish their start, and the pending report is then sent on
      // a later retry.
      s->net.SetOverride(engine::NetOverride::Online);
      ASSERT_TRUE(s->StepUntil([] { return OmbrelSDK::ServicesManager::IsReady; }));
      s->Run(10.0);  // the next retry finds the service ready
    }
    const auto impressions = BannerImpressions();
    // A size of 1 rules out both a lost report and a second one sent by the retries.
    ASSERT_EQ(impressions.size(), 1u);
    const auto& p = impressions[0]["params"];
    EXPECT_EQ(p["ad_platform"], BannerNativeNetwork::kPlatform);
    EXPECT_EQ(p["ad_source"], BannerNativeNetwork::kAdSourceName);
    EXPECT_EQ(p["ad_unit_name"], BannerNativeNetwork::kAdSourceId);
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), BannerNativeNetwork::kBannerMicros / 1e6);
    EXPECT_EQ(p["currency"], "USD");
    bool revenue = false;
    for (const auto& e : s->Events()) {
      // Events without details get an empty object here, so the lookups below fall back to their
      // defaults instead of failing.
      const auto details = e["params"].value("details", nlohmann::json::object());
      if (e["name"] == "ad_revenue" && details.value("ad_format", "") == "collapsible_banner") {
        EXPECT_EQ(details.value("ad_type", ""), CollapsibleBannerManager::kAdType);
        // This event carries its amount as text, whereas the impression above holds a number.
        EXPECT_EQ(details.value("value", ""), "0.0005");
        EXPECT_EQ(e["params"].value("network", ""), BannerNativeNetwork::kAdSourceName);
        revenue = true;
      }
    }
    EXPECT_TRUE(revenue);
  }
}

TEST_F(Collapsible, ClickSkipsTheNextResumeAd) {
  Start();
  // Must come before the load, because whether a banner opens expanded is settled when it is
  // shown; the normal cap would keep the first one folded.
  second->expandCapSeconds = 0;  // this banner opens expanded
  FirstBanner();
  // The flag is static and may still be set from earlier, so it is cleared to tie the later true
  // to the click.
  MediationManager::IsSkipResumeAds = false;
  engine::Node* view = banner->_bannerView->ViewNode();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(banner->_bannerView->Expanded());
  EXPECT_TRUE(log->Has(engine::log::Level::Info, "Banner view full screen content opened."));
  engine::Node* panel = view->FindDeep("HouseBannerExpanded");
  ASSERT_NE(panel, nullptr);
  panel->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(MediationManager::IsSkipResumeAds);
  EXPECT_TRUE(log->Has(engine::log::Level::Info, "Banner view was clicked."));
  // Folding the panel ends the full-screen content but leaves the view itself alive, so it can
  // still be asked for its state.
  view->FindDeep(HouseAds::HouseCollapsibleBanner::kCollapseName)->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(banner->_bannerView->Expanded());
  EXPECT_TRUE(log->Has(engine::log::Level::Info, "Banner view full screen content closed."));
}

TEST_F(Collapsible, LoadFailuresAreOnlyLoggedAndTheNextPeriodTriesAgain) {
  struct Case {
    AdFill mode;
    const char* error;
  } cases[] = {{AdFill::NoFill, "Code: 204, Message: No fill."}, {AdFill::Fail, "Code: -1009, Message: Network error."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(OmbrelSDK::ToString(c.mode));
    Config config;
    config.reloadTime = 10;
    Start(config);
    // Changed after Start so that only the banner's request meets the failure, and not the ads
    // loaded at start-up.
    house->mode = c.mode;
    banner->SetLoad();
    banner->ReloadBanner();
    s->Run(1.0);
    ASSERT_TRUE(banner->_bannerView);
    EXPECT_FALSE(banner->_bannerView->Loaded());
    EXPECT_TRUE(log->Has(engine::log::Level::Info, std::string("Banner view failed to load an ad with error : ") + c.error));
    EXPECT_TRUE(ShownBanners().empty());
    EXPECT_TRUE(BannerImpressions().empty());
    // A failed load must not stop the timer, as there is no separate retry for it.
    EXPECT_TRUE(banner->AutoReloadRunning());
    house->mode = AdFill::Fill;
    // Together with the second already run this passes the 10 s period, and the next attempt finds
    // the network filling again.
    s->Run(10.0);
    EXPECT_TRUE(banner->_bannerView->Loaded());
  }
}

// Neither SetLoad nor ReloadBanner is called here. The flag in the server document makes the ad
// start-up do both through the slots that Start filled in.
TEST_F(Collapsible, AdStartUpAllowsAndLoadsItWhenTheFlagIsOn) {
  Config config;
  config.document = R"({"show_collapsible_banner": true})";
  Start(config);
  s->Run(2.0);
  EXPECT_TRUE(banner->canShow);
  ASSERT_TRUE(banner->_bannerView);
  EXPECT_TRUE(banner->_bannerView->Loaded());
  EXPECT_TRUE(banner->_bannerView->Collapsible());
}

}  // namespace

// The house network's frequency cap: no expansion in the first 90 s of a run, then at most one
// per 90 s; an expanded banner folds back by itself after 5 s.
TEST_F(Collapsible, ExpansionsAreCappedAndFoldBackByThemselves) {
  Config config;
  // No interval, so each request below loads at once, and a reload period far beyond the 200 s of
  // the test, so no automatic load disturbs the cap.
  config.interval = 0;
  config.reloadTime = 1000;
  Start(config);
  ASSERT_FLOAT_EQ(second->expandCapSeconds, 90);
  ASSERT_FLOAT_EQ(second->expandedSeconds, 5);
  banner->SetLoad();
  // At 10 s the first 90 s are not over; 95 s expands; 150 s is only 55 s after that; 190 s is 95
  // s after it and expands again.
  struct Step {
    double at;  // network seconds of the request
    bool expands;
  } steps[] = {{10, false}, {95, true}, {150, false}, {190, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    // Times are measured on the network's own clock, so only the difference is run. The steps have
    // to be in ascending order.
    s->Run(step.at - house->Now());
    banner->ReloadBanner();
    s->Run(1.0);
    ASSERT_TRUE(banner->_bannerView && banner->_bannerView->Loaded());
    EXPECT_EQ(banner->_bannerView->Expanded(), step.expands);
    if (!step.expands) continue;
    // The load took part of the second run above, so the panel has been open for less than 5 s at
    // this point; the second after the check takes it past that limit.
    s->Run(4.0);
    EXPECT_TRUE(banner->_bannerView->Expanded());
    s->Run(1.0);
    EXPECT_FALSE(banner->_bannerView->Expanded());
    EXPECT_TRUE(banner->_bannerView->Visible());  // the strip stays
  }
}

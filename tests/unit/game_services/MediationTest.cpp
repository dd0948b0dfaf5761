// The advertising core over the house-ad network: the ads switch, rewarded ads (earned, no fill,
// closed early), interstitial pacing with its overlay, revenue events.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/assets/Assets.h"
#include "engine/render/Renderer.h"
#include "game/ui/kit/UiKit.h"
#include "tests/support/RealGame.h"
#include "engine/ui/Button.h"
#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/mediation/CoordinatorAds.h"
#include "game/ui/ads/HouseAdViews.h"

namespace {

using OmbrelSDK::AdFill;
using OmbrelSDK::MediationManager;
using servicestest::Options;
using servicestest::Scene;

// A started scene: the remote document from a file, the ads switch decided, the formats loaded.
class Ads : public ::testing::Test {
 protected:
  std::unique_ptr<Scene> Start(AdFill fill = AdFill::Fill, const std::string& document = "{}") {
    sdktest::WriteRaw(dir / "server.json", document);
    Options o;
    o.source = dir / "server.json";
    o.fill = fill;
    auto s = std::make_unique<Scene>(dir, o);
    EXPECT_TRUE(s->StepUntil([&] { return s->qc->Decided(); }));
    s->Run(1.0);  // the network starts and the first loads finish
    return s;
  }
  // The full-screen ad on screen, or null.
  engine::Node* Overlay(Scene& s) {
    engine::Node* n = s.world.Find(HouseAds::HouseAdOverlay::kName);
    return n && n->activeInHierarchy() ? n : nullptr;
  }
  void TapClose(Scene& s) {
    engine::Node* close = s.world.Find(std::string(HouseAds::HouseAdOverlay::kName) + "/" +
                                       HouseAds::HouseAdOverlay::kCloseName);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->activeInHierarchy());
    close->GetComponent<engine::Button>()->onClick.Invoke();
    s.Step();
  }
  sdktest::TempDir dir;
};

// Each overlay the house network builds asks for the next card's picture: on the real clock it
// decodes on a worker then, so the next ad shown is whole from its first frame.
TEST(HouseAds, EachOverlayAsksForTheNextCardsPictureAhead) {
  if (!testsupport::HasPackagedData()) GTEST_SKIP() << "content is not part of this build";
  engine::RendererSettings rs;
  rs.headless = true;
  auto renderer = engine::Renderer::Create(rs);
  ASSERT_NE(renderer, nullptr);
  engine::World world;
  world.Provide<engine::Renderer>(renderer.get());
  engine::Renderer* r = renderer.get();
  engine::Assets assets(world, engine::DataFolder(testsupport::PackagedDataDir().string()),
                        [r](const engine::Bitmap& px, const std::string& name) { return r->CreateTexture(px, name); });
  engine::Node* root = world.CreateRoot("Main");
  engine::Node* layer = root->AddChild("adsLayer");
  auto* network = root->AddChild("MediationManager")->AddComponent<OmbrelSDK::HouseAdNetwork>();
  network->overlayParent = layer;
  double clock = 0;
  world.StepFrame(clock += 1.0 / 60);  // Start builds the first overlay, hidden
  ASSERT_EQ(layer->ChildCount(), 1u);
  for (int i = 0; i < 300 && assets.loader().Pending() > 0; ++i) {
    assets.loader().WaitForDecodes();
    world.StepFrame(clock += 1.0 / 60);
  }
  // Asked for now, it would only be promised; asked for ahead, it is in.
  engine::SpritePtr next = CoreUI::kit::Picture(world, HouseAds::CardAt(1).wide);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->texture->Pending());
  world.DestroyImmediate(root);
}

TEST(AdRetry, BackOffDoublesUpTo64Seconds) {
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(OmbrelSDK::RetryDelaySeconds(i + 1), expected[i]) << i + 1;
}

TEST_F(Ads, RewardedPaysOnlyWhenWatchedToTheEnd) {
  auto s = Start();
  ASSERT_TRUE(s->mediation->MediationIsReady);
  ASSERT_TRUE(s->mediation->_rewardAd->IsReady());
  std::vector<bool> answers;
  s->mediation->ShowRewarded([&](bool earned) { answers.push_back(earned); });
  s->Step();
  ASSERT_NE(Overlay(*s), nullptr);
  EXPECT_TRUE(MediationManager::IsShowingAds);
  s->Run(2.0);
  TapClose(*s);  // before the countdown ends
  s->Run(6.0);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(Overlay(*s), nullptr);
  EXPECT_FALSE(MediationManager::IsShowingAds);

  ASSERT_TRUE(s->mediation->_rewardAd->IsReady());  // reloaded after the close
  s->mediation->ShowRewarded([&](bool earned) { answers.push_back(earned); });
  s->world.time.timeScale = 0;  // the countdown runs on real time
  s->Run(5.2);
  EXPECT_EQ(answers, std::vector<bool>{true});
  // One node answers to the name, so scripts can tap its close button.
  EXPECT_EQ(s->world.FindAll(HouseAds::HouseAdOverlay::kName).size(), 1u);
  TapClose(*s);
  s->Run(1.0);
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(Ads, RewardedWithoutFillAnswersFalseWithTheNotice) {
  const AdFill modes[] = {AdFill::NoFill, AdFill::Fail};
  for (AdFill mode : modes) {
    SCOPED_TRACE(OmbrelSDK::ToString(mode));
    sdktest::TempDir profile;
    sdktest::WriteRaw(profile / "server.json", "{}");
    Options o;
    o.source = profile / "server.json";
    o.fill = mode;
    Scene s(profile, o);
    ASSERT_TRUE(s.StepUntil([&] { return s.qc->Decided(); }));
    s.Run(1.0);
    std::vector<bool> answers;
    s.mediation->ShowRewarded([&](bool earned) { answers.push_back(earned); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(s.ui->notiTxt->text(), "No Ads Available");
    EXPECT_EQ(Ads::Overlay(s), nullptr);
    // Switching the network to fill brings an ad without waiting out the back-off.
    s.mediation->SetAdMode(AdFill::Fill);
    s.Run(1.0);
    EXPECT_TRUE(s.mediation->_rewardAd->IsReady());
  }
}

TEST_F(Ads, InterstitialPacing) {
  auto s = Start(AdFill::Fill, R"({"ads_interval": 30})");
  ASSERT_TRUE(MediationManager::IsInitialize);
  s->Run(31);
  // Fewer than two tab changes: never.
  s->db->SetAmountClickTab(1);
  EXPECT_FALSE(OmbrelSDK::CoordinatorAds::ShowInterAds());
  s->db->SetAmountClickTab(2);
  ASSERT_TRUE(OmbrelSDK::CoordinatorAds::ShowInterAds());
  // The overlay first, the interstitial 0.3 s + 0.3 s later.
  EXPECT_TRUE(OmbrelSDK::CoordinatorAds::IsInteAdsLoadingActive());
  EXPECT_EQ(Overlay(*s), nullptr);
  EXPECT_FALSE(OmbrelSDK::CoordinatorAds::ShowInterAds());  // not twice
  s->Run(0.5);
  EXPECT_EQ(Overlay(*s), nullptr);
  s->Run(0.2);
  ASSERT_NE(Overlay(*s), nullptr);
  EXPECT_FALSE(OmbrelSDK::CoordinatorAds::IsInteAdsLoadingActive());  // hidden once displayed
  EXPECT_EQ(s->prefs->GetInt("af_inters_displayed_times", 0), 1);
  TapClose(*s);
  EXPECT_LT(s->mediation->_interAd->_timeInter, 0.1f);  // counting again from the close
  s->Run(10);
  EXPECT_FALSE(OmbrelSDK::CoordinatorAds::ShowInterAds());
  sdktest::LogRecorder log;
  s->mediation->ShowInterstitials(false);
  EXPECT_TRUE(log.Has(engine::log::Level::Info, "Interstitial threshold not reacherd 20 sec left"));
  s->Run(21);
  EXPECT_TRUE(OmbrelSDK::CoordinatorAds::ShowInterAds());
}

TEST_F(Ads, SwitchesThatHoldInterstitialsBack) {
  const struct {
    const char* document;
  } cases[] = {{R"({"hide_inter_ads": true, "ads_interval": 0})"}};
  for (const auto& c : cases) {
    auto s = Start(AdFill::Fill, c.document);
    s->db->SetAmountClickTab(2);
    s->Run(1);
    EXPECT_FALSE(OmbrelSDK::CoordinatorAds::ShowInterAds()) << c.document;
  }
  // Without the loading overlay the interstitial shows at once (same profile: the cached
  // "hide_inter_ads" stays until a document says otherwise).
  auto s = Start(AdFill::Fill, R"({"show_inter_ads_loading": false, "hide_inter_ads": false, "ads_interval": 0})");
  s->db->SetAmountClickTab(2);
  ASSERT_TRUE(OmbrelSDK::CoordinatorAds::ShowInterAds());
  EXPECT_FALSE(OmbrelSDK::CoordinatorAds::IsInteAdsLoadingActive());
  s->Step();
  EXPECT_NE(Overlay(*s), nullptr);
}

TEST_F(Ads, TheSwitchOffMeansNoAdvertisementAtAll) {
  auto s = Start(AdFill::Fill, R"({"hien_qc": false, "ads_interval": 0})");
  EXPECT_FALSE(s->qc->AdsOn());
  s->Run(3);
  EXPECT_FALSE(s->mediation->MediationIsReady);
  s->db->SetAmountClickTab(2);
  EXPECT_FALSE(OmbrelSDK::CoordinatorAds::ShowInterAds());
  std::vector<bool> answers;
  s->mediation->ShowRewarded([&](bool earned) { answers.push_back(earned); });
  EXPECT_EQ(answers, std::vector<bool>{false});
  s->Run(1);
  EXPECT_EQ(Overlay(*s), nullptr);
  EXPECT_EQ(s->world.Find("HouseBanner"), nullptr);
}

TEST_F(Ads, PaidImpressionsReportWellFormedRevenue) {
  auto s = Start(AdFill::Fill, R"({"ads_interval": 0})");
  s->db->SetAmountClickTab(2);
  ASSERT_TRUE(OmbrelSDK::CoordinatorAds::ShowInterAds());
  s->Run(1);
  TapClose(*s);
  const auto events = s->Events();
  const nlohmann::json* impression = nullptr;
  std::vector<std::string> attribution;
  for (const auto& e : events) {
    if (e["name"] == "ad_impression") impression = &e;
    if (e["channel"] == "attribution") attribution.push_back(e["name"]);
  }
  ASSERT_NE(impression, nullptr);
  const auto& p = (*impression)["params"];
  for (const char* key : {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency"})
    EXPECT_TRUE(p[key].is_string()) << key;
  EXPECT_TRUE(p["value"].is_number());
  EXPECT_GT(p["value"].get<double>(), 0);
  EXPECT_EQ(p["currency"], "USD");
  EXPECT_EQ(p["ad_format"], "INTER");
  for (const char* name : {"af_inters_api_called", "af_inters_ad_eligible", "af_inters_displayed",
                           "af_inters_displayed_1_times", "ad_revenue"})
    EXPECT_NE(std::find(attribution.begin(), attribution.end(), name), attribution.end()) << name;
}

TEST(AdImpressions, QueuedUntilTheServicesAreReady) {
  sdktest::TempDir dir;
  Options o;
  o.online = false;
  o.source = dir / "none.json";
  Scene s(dir, o);
  OmbrelSDK::AdInfo info;
  info.adUnitId = "u";
  info.format = "BANNER";
  info.revenue = 0.001;
  s.mediation->ReportPaid(info);
  s.mediation->ReportPaid(info);
  EXPECT_EQ(s.mediation->QueuedImpressions(), 2u);
  s.net.SetOverride(engine::NetOverride::Online);
  s.Step();
  EXPECT_EQ(s.mediation->QueuedImpressions(), 0u);
  int impressions = 0;
  for (const auto& n : s.EventNames()) impressions += n == "ad_impression";
  EXPECT_EQ(impressions, 2);
}

}  // namespace

namespace {

// The first loading screen is up from the start; the document decides the app-open ad.
std::unique_ptr<Scene> StartWithLoading(sdktest::TempDir& dir, const std::string& document, bool loadingScreen) {
  sdktest::WriteRaw(dir / "server.json", document);
  Options o;
  o.source = dir / "server.json";
  o.loadingScreen = loadingScreen;
  auto s = std::make_unique<Scene>(dir, o);
  EXPECT_TRUE(s->StepUntil([&] { return s->qc->Decided(); }));
  return s;
}

engine::Node* ShownAd(Scene& s) {
  engine::Node* n = s.world.Find(HouseAds::HouseAdOverlay::kName);
  return n && n->activeInHierarchy() ? n : nullptr;
}

const char* kAppOpen = R"({"show_open_ads": true, "show_open_ads_first_open": true})";

TEST(AppOpenAd, ShowsOverTheFirstLoadingAndClosingEndsIt) {
  sdktest::TempDir dir;
  auto s = StartWithLoading(dir, kAppOpen, true);
  s->Run(1.0);
  ASSERT_NE(ShownAd(*s), nullptr);
  ASSERT_NE(OmbrelSDK::AppOpenAdManager::Instance(), nullptr);
  EXPECT_TRUE(OmbrelSDK::AppOpenAdManager::Instance()->_isDisplayed);
  EXPECT_TRUE(s->loading->IsShowing());  // the start-up left the loading to the ad
  s->Run(2.0);
  EXPECT_TRUE(s->loading->IsShowing());
  ShownAd(*s)->Find(HouseAds::HouseAdOverlay::kCloseName)->GetComponent<engine::Button>()->onClick.Invoke();
  s->Run(1.5);  // no minimum wait: the transition only
  EXPECT_FALSE(s->loading->IsShowing());
  EXPECT_FALSE(s->ui->isFirstLoading);
  bool openAdsImpression = false;
  for (const auto& e : s->Events())
    if (e["name"] == "ad_impression" && e["params"]["ad_format"] == "Open Ads") openAdsImpression = true;
  EXPECT_TRUE(openAdsImpression);
}

TEST(AppOpenAd, NeverShowsOnceTheFirstLoadingIsOver) {
  sdktest::TempDir dir;
  sdktest::LogRecorder log;
  auto s = StartWithLoading(dir, kAppOpen, false);
  s->Run(2.0);
  EXPECT_EQ(ShownAd(*s), nullptr);
  EXPECT_TRUE(log.Has(engine::log::Level::Info, " AOA: Loading done, cancel AOA"));
}

TEST(AppOpenAd, WithoutOneTheStartUpEndsTheLoadingAfterItsMinimum) {
  sdktest::TempDir dir;
  auto s = StartWithLoading(dir, R"({"show_open_ads": false})", true);
  s->Run(2.0);
  EXPECT_TRUE(s->loading->IsShowing());
  s->Run(3.0);  // 3.5 s minimum and the 1 s transition
  EXPECT_FALSE(s->loading->IsShowing());
  EXPECT_EQ(ShownAd(*s), nullptr);
}

// The resume interstitial after a return to the game.
TEST(ResumeAd, RulesOfTheReturn) {
  enum class Away { Short, LongWhileRunning };
  const struct {
    const char* what;
    bool guideDone;
    Away away;
    bool rewardedUp;
    bool resumeAds;
    bool expectAd;
  } cases[] = {
      {"a real leave", true, Away::Short, false, true, true},
      {"a system overlay kept the game running", true, Away::LongWhileRunning, false, true, false},
      {"a rewarded ad is on screen", true, Away::Short, true, true, false},
      {"still in the first-steps guide", false, Away::Short, false, true, false},
      {"resume_ads off", true, Away::Short, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sdktest::TempDir dir;
    sdktest::WriteRaw(dir / "server.json", c.resumeAds ? R"({"ads_interval": 30})" : R"({"resume_ads": false})");
    Options o;
    o.source = dir / "server.json";
    Scene s(dir, o);
    ASSERT_TRUE(s.StepUntil([&] { return s.qc->Decided(); }));
    s.Run(1.0);
    if (c.guideDone) s.db->SetCanShowResume();
    // The first return after the first loading only clears the start-up's skip flag.
    EXPECT_TRUE(MediationManager::IsSkipResumeAds);
    s.world.BroadcastFocus(false);
    s.Step();
    s.world.BroadcastFocus(true);
    s.Run(1.5);
    EXPECT_FALSE(MediationManager::IsSkipResumeAds);
    EXPECT_EQ(ShownAd(s), nullptr);

    if (c.rewardedUp) {
      s.mediation->ShowRewarded([](bool) {});
      s.Step();
      ASSERT_NE(ShownAd(s), nullptr);
    }
    s.world.BroadcastFocus(false);
    s.Run(c.away == Away::Short ? 0.2 : 0.8);
    s.world.BroadcastFocus(true);
    s.Run(0.6);
    if (c.expectAd) {
      EXPECT_TRUE(s.interAds->IsActive());  // the overlay first: resume ads ignore the interval
      s.Run(0.7);
      EXPECT_NE(ShownAd(s), nullptr);
      EXPECT_EQ(s.prefs->GetInt("af_inters_displayed_times", 0), 1);
    } else {
      EXPECT_FALSE(s.interAds->IsActive());
      s.Run(0.7);
      EXPECT_EQ(s.prefs->GetInt("af_inters_displayed_times", 0), 0);
    }
  }
}

}  // namespace

namespace {

std::unique_ptr<Scene> StartWith(sdktest::TempDir& dir, const std::string& document) {
  sdktest::WriteRaw(dir / "server.json", document);
  Options o;
  o.source = dir / "server.json";
  auto s = std::make_unique<Scene>(dir, o);
  EXPECT_TRUE(s->StepUntil([&] { return s->qc->Decided(); }));
  s->Run(1.0);
  return s;
}

bool ViewShown(Scene& s, const char* name) {
  engine::Node* n = s.world.Find(name);
  return n && n->activeInHierarchy();
}

TEST(BannerAndMrec, ShownByTheirSwitchesOnceTheFirstLoadingIsOver) {
  sdktest::TempDir dir;
  auto s = StartWith(dir, R"({"show_collapsible_banner": false, "show_mrec_MAX": true})");
  EXPECT_TRUE(ViewShown(*s, "HouseBanner"));
  EXPECT_FALSE(ViewShown(*s, "HouseMrec"));  // no screen asked for it
  s->ui->canShowMrec = true;
  s->mediation->ResumeMrec();
  s->Step();
  EXPECT_TRUE(ViewShown(*s, "HouseMrec"));
  // The overlay before an interstitial hides both; closing the ad brings them back.
  s->interAds->ShowInter();
  EXPECT_FALSE(ViewShown(*s, "HouseBanner"));
  EXPECT_FALSE(ViewShown(*s, "HouseMrec"));
  OmbrelSDK::CoordinatorAds::HideInterAds();
  EXPECT_TRUE(ViewShown(*s, "HouseBanner"));
  EXPECT_TRUE(ViewShown(*s, "HouseMrec"));
  // A screen that no longer wants the rectangle clears the coordinator's flag.
  s->mediation->ShowMrec(false);
  EXPECT_FALSE(s->ui->canShowMrec);
  EXPECT_FALSE(ViewShown(*s, "HouseMrec"));
  int impressions = 0;
  for (const auto& e : s->Events())
    if (e["name"] == "ad_impression") ++impressions;
  EXPECT_EQ(impressions, 2);  // one per view shown
}

TEST(BannerAndMrec, TheCollapsibleBannerReplacesTheMediationOne) {
  sdktest::TempDir dir;
  auto s = StartWith(dir, R"({"show_collapsible_banner": true, "show_mrec_MAX": false})");
  s->Run(1.0);
  EXPECT_EQ(s->world.Find("HouseBanner"), nullptr);
  s->ui->canShowMrec = true;
  s->mediation->ResumeMrec();
  s->Run(1.0);
  EXPECT_EQ(s->world.Find("HouseMrec"), nullptr);
}

// An interstitial that shows by another path while the overlay waits (a resume ad) takes the
// overlay away with its pending request: one ad, not two.
TEST(InterOverlay, AnAdShownMeanwhileEndsTheOverlaysRequest) {
  sdktest::TempDir dir;
  auto s = StartWith(dir, R"({"ads_interval": 0})");
  s->db->SetAmountClickTab(2);
  ASSERT_TRUE(OmbrelSDK::CoordinatorAds::ShowInterAds());
  s->mediation->ShowInterstitials(true);
  s->Step();
  ASSERT_NE(ShownAd(*s), nullptr);
  EXPECT_FALSE(s->interAds->IsActive());
  sdktest::LogRecorder log;
  s->Run(0.7);
  EXPECT_FALSE(log.Has(engine::log::Level::Info, "Interstitial Ad not ready"));
  EXPECT_EQ(s->prefs->GetInt("af_inters_displayed_times", 0), 1);
  ShownAd(*s)->Find(HouseAds::HouseAdOverlay::kCloseName)->GetComponent<engine::Button>()->onClick.Invoke();
  s->Step();
  EXPECT_FALSE(MediationManager::IsShowingAds);
}

struct Probe : OmbrelSDK::OB_Singleton<Probe> {
  static constexpr const char* kName = "Probe";
  Probe() { RegisterSelf(this); }
};

TEST(OBSingleton, MakesOneWhenMissingAndNoneAfterDestruction) {
  engine::World world;
  Probe::Reset();
  EXPECT_EQ(Probe::Instance(), nullptr);  // no world to make it in
  Probe::SetWorld(&world);
  Probe* p = Probe::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->node().name(), "Probe");
  EXPECT_EQ(Probe::Instance(), p);
  EXPECT_TRUE(Probe::Exists());
  world.DestroyImmediate(&p->node());
  EXPECT_EQ(Probe::Instance(), nullptr);  // not remade while the scene goes away
  Probe::Reset();
  EXPECT_NE(Probe::Instance(), nullptr);
  Probe::SetWorld(nullptr);
  Probe::Reset();
}

}  // namespace

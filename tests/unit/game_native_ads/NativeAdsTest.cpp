// Native ads over the house banner-and-native network: slots shared by index or kept per view,
// the remote flag and the ads switch, load retries, the plain view's and the immersive view's
// revenue, the immersive refresh, and the card geometry for every slot shape the screens use.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../game_services/ServicesFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"
#include "game/ombrel_sdk/native/NativeAdManager.h"
#include "game/ui/ads/native/ImmersiveAdView.h"
#include "game/ui/ads/native/LogAdsNativeRev.h"
#include "game/ui/ads/native/NativeAdDisplayField.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/ads/native/NativeRevenue.h"
#include "game/ui/ads/native/UINativeAdView.h"
#include "game/ui/kit/UiKit.h"

namespace {

using NativeAds::BuildImmersiveAdView;
using NativeAds::BuildNativeAdView;
using NativeAds::ImmersiveAdView;
using NativeAds::LogAdsNativeRev;
using NativeAds::UINativeAdView;
using OmbrelSDK::AdFill;
using OmbrelSDK::BannerNativeNetwork;
using OmbrelSDK::MediationManager;
using OmbrelSDK::NativeAdManager;
using servicestest::Options;
using servicestest::Scene;

// A picture of the given pixel size without a renderer (the network's asset lookup).
engine::SpritePtr FakePicture(int w, int h) {
  // The texture has a null renderer and carries only its size and a name, so tests can use the
  // picture's proportions but have no pixels to draw.
  auto tex = std::make_shared<engine::Texture>(nullptr, w, h, "fake");
  return engine::Sprite::Whole(tex, "fake");
}

// The defaults describe a scene where ads show: online, flag and switch on, and a network that
// fills. A test changes just the fields its case is about and passes the result to Start.
struct SceneOptions {
  bool online = true;
  bool nativeFlag = true;
  bool adsSwitch = true;
  AdFill fill = AdFill::Fill;
  // Indexes that get an advance slot from the manager. A view built with an index outside this
  // list, such as 7 or -1, gets a slot of its own instead.
  std::vector<int> lstIndex = {0, 3};
  // Set to false when a test must attach a log recorder before the first load starts; the test
  // then calls manager->Init() itself.
  bool initManager = true;
};

// The services' miniature main scene with the banner-and-native network beside the house
// network and a native ad manager, as the main scene sets them up.
class NativeAdsTest : public ::testing::Test {
 protected:
  // The manager's state is static and outlives a scene, so it is cleared on both sides of a test.
  // No scene is made here; each test calls Start with its own options.
  void SetUp() override { NativeAdManager::Reset(); }
  void TearDown() override {
    // The scene and its manager are destroyed first and the static state is cleared after, so
    // nothing the destruction leaves behind reaches the next test.
    s.reset();
    NativeAdManager::Reset();
  }

  // A fresh profile each time, so cases of one test never read each other's events.
  void Start(const SceneOptions& so = {}) {
    // The earlier scene works in the earlier temporary directory, so it has to go before the next
    // line replaces and deletes that directory.
    s.reset();
    dir = std::make_unique<sdktest::TempDir>();
    sdktest::WriteRaw(*dir / "server.json", "{}");
    Options o;
    o.online = so.online;
    o.source = *dir / "server.json";
    o.fill = so.fill;
    s = std::make_unique<Scene>(*dir, o);
    s->prefs->SetInt("show_native_admob", so.nativeFlag ? 1 : 0);
    // The option says ads are on while the field says they are forced off, hence the negation.
    s->qc->forceOff = !so.adsSwitch;
    network = s->mediation->node().AddComponent<BannerNativeNetwork>();
    house = s->mediation->node().GetComponent<OmbrelSDK::HouseAdNetwork>();
    // Asked at the time a picture is needed, so it reads imageSize as it is then. Paths under
    // "Ads/Native/" get that test size, and other paths get a fixed 128x128 picture, which keeps
    // the image scale tests independent of the icon.
    network->picture = [this](const std::string& path) {
      if (path.rfind("Ads/Native/", 0) == 0) return FakePicture(imageSize.x, imageSize.y);
      return FakePicture(128, 128);
    };
    manager = s->root->AddChild("NativeAdManager")->AddComponent<NativeAdManager>();
    // The list has to be in place before Init, which creates the advance slots from it and starts
    // their loads.
    manager->lstIndex = so.lstIndex;
    if (so.initManager) manager->Init();
  }

  // An inactive slot with a plain view, then shown as a screen shows it.
  UINativeAdView* PlainView(const std::string& name, int index, engine::Vec2 size = {900, 520}) {
    // The slot is switched off while the view is built into it, so the view is first enabled by
    // the last SetActive, when its parts and index are already set.
    engine::Node* slot = CoreUI::kit::Child(s->root, name, size, {0, 0});
    CoreUI::kit::AddImage(slot, "UI/panel_lilac.png");
    slot->SetActive(false);
    UINativeAdView* v = BuildNativeAdView(slot, index);
    slot->SetActive(true);
    return v;
  }
  ImmersiveAdView* Immersive(const std::string& tag, engine::Vec2 size = {900, 700}) {
    engine::Node* slot = CoreUI::kit::Child(s->root, "immersive_" + tag, size, {0, 0});
    slot->SetActive(false);
    ImmersiveAdView* v = BuildImmersiveAdView(slot, tag);
    slot->SetActive(true);
    return v;
  }
  // The root may still be null before a card exists. Checking the whole hierarchy means a card
  // under a switched-off slot counts as hidden.
  bool Shown(UINativeAdView* v) { return v->root && v->root->activeInHierarchy(); }

  // Analytics events of `name` whose "ad_format" is `format`.
  int Count(const std::string& name, const std::string& format) {
    // The channel is compared first, so the name and parameters are read only on analytics events.
    // Events without an "ad_format" compare as an empty string and are not counted.
    int n = 0;
    for (const auto& e : s->Events())
      if (e.value("channel", "") == "analytics" && e["name"] == name && e["params"].value("ad_format", "") == format) ++n;
    return n;
  }
  // Attribution revenue reports in the order they were logged. The immersive view also reports
  // "Native Ads" as its ad_type, so its reports are included; details.ad_format tells them apart.
  std::vector<nlohmann::json> Revenue() {
    std::vector<nlohmann::json> out;
    for (const auto& e : s->Events())
      if (e.value("channel", "") == "attribution" && e["name"] == "ad_revenue" &&
          e["params"]["details"].value("ad_type", "") == "Native Ads")
        out.push_back(e["params"]);
    return out;
  }
  bool ReadyServices() {
    return s->StepUntil([] { return OmbrelSDK::ServicesManager::IsReady; });
  }

  // Declared before the scene because members are destroyed in reverse order: the scene goes
  // first, while its directory still exists.
  std::unique_ptr<sdktest::TempDir> dir;
  std::unique_ptr<Scene> s;
  // These three pointers do not own anything; the scene's nodes do. After s.reset() they dangle
  // until the next Start sets them again.
  BannerNativeNetwork* network = nullptr;
  OmbrelSDK::HouseAdNetwork* house = nullptr;
  NativeAdManager* manager = nullptr;
  engine::Vec2 imageSize{540, 960};
};

// Both settings must be on for a card to show. The manager loads its advance slots in all four
// cases, so a hidden card here is the view's decision and not a missing ad.
TEST_F(NativeAdsTest, FlagAndAdsSwitchGateThePlainView) {
  struct Case {
    bool flag, adsSwitch, shown;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << c.flag << " switch " << c.adsSwitch);
    // SetUp runs once per test and not once per case, so a loop over cases has to clear the static
    // manager state itself.
    NativeAdManager::Reset();
    SceneOptions so;
    so.nativeFlag = c.flag;
    so.adsSwitch = c.adsSwitch;
    Start(so);
    s->Run(1.0);
    // The advance slot holds an ad before any view asks.
    ASSERT_NE(manager->dicIntBuilder.at(0)->Native, nullptr);
    UINativeAdView* v = PlainView("plain", 0);
    s->Run(1.0);
    EXPECT_EQ(Shown(v), c.shown);
    EXPECT_EQ(v->nativeAdLoaded, c.shown);
    // A hidden view never asks for a slot of its own either.
    EXPECT_TRUE(manager->dicObjBuilder.empty());
    s.reset();
  }
}

TEST_F(NativeAdsTest, ViewsSharingAnIndexShowOneAdAndReportItOnce) {
  Start();
  // With the services up before any view is shown, revenue is reported directly as "ad_impression"
  // and not through the delayed path.
  ASSERT_TRUE(ReadyServices());
  UINativeAdView* a = PlainView("a", 3);
  UINativeAdView* b = PlainView("b", 3, {600, 160});
  UINativeAdView* other = PlainView("c", 0);
  s->Run(1.5);
  ASSERT_TRUE(Shown(a));
  ASSERT_TRUE(Shown(b));
  ASSERT_NE(a->nativeAd, nullptr);
  EXPECT_EQ(a->nativeAd, b->nativeAd);
  EXPECT_NE(a->nativeAd, other->nativeAd);
  EXPECT_EQ(a->nativeAd, manager->dicIntBuilder.at(3)->Native);
  // Both cards show the ad's own texts.
  const std::string headline = a->nativeAd->GetHeadlineText();
  for (UINativeAdView* v : {a, b}) {
    auto* t = v->root->Find("adHeadline")->GetComponent<engine::Text>();
    EXPECT_EQ(t->text(), headline);
    EXPECT_EQ(v->root->Find("adCtaBtn/label")->GetComponent<engine::Text>()->text(), a->nativeAd->GetCallToActionText());
  }
  EXPECT_TRUE(a->nativeAd->ImpressionRecorded());
  s->Run(0.5);
  // Two paid ads (index 3 shared, index 0): two reports, not three.
  EXPECT_EQ(Count("ad_impression", "Native Ads"), 2);
  const auto revenue = Revenue();
  ASSERT_EQ(revenue.size(), 2u);
  EXPECT_EQ(revenue[0]["details"]["ad_type"], "Native Ads");
  EXPECT_EQ(revenue[0]["network"], BannerNativeNetwork::kAdSourceName);
  // Micros are millionths of the currency unit: 1200 micros would be reported as 0.0012.
  EXPECT_DOUBLE_EQ(revenue[0]["revenue"].get<double>(), BannerNativeNetwork::kNativeMicros / 1e6);
}

// Only 0 and 3 have advance slots, so -1 and 7 both fall back to slots kept per view. Two such
// views give two entries in dicObjBuilder and two different ads.
TEST_F(NativeAdsTest, AViewWithoutAdvanceSlotKeepsItsOwnForTheRun) {
  Start();
  UINativeAdView* own = PlainView("own", -1);
  UINativeAdView* unknownIndex = PlainView("seven", 7);
  s->Run(1.5);
  ASSERT_TRUE(Shown(own));
  ASSERT_TRUE(Shown(unknownIndex));
  ASSERT_EQ(manager->dicObjBuilder.size(), 2u);
  EXPECT_NE(own->nativeAd, unknownIndex->nativeAd);
  auto slot = manager->SlotOf(&own->node(), -1);
  ASSERT_NE(slot, nullptr);
  const auto first = own->nativeAd;
  EXPECT_EQ(slot->Native, first);

  // Closed and shown again: the same slot and its ad, no new load.
  const int loads = slot->LoadsStarted();
  // Disabling clears the view's loaded flag but leaves the ad in its slot, which is why the view
  // can bind the same ad again without a load.
  own->node().SetActive(false);
  EXPECT_FALSE(own->nativeAdLoaded);
  s->Run(0.5);
  own->node().SetActive(true);
  s->Run(0.5);
  EXPECT_EQ(manager->SlotOf(&own->node(), -1), slot);
  EXPECT_EQ(slot->LoadsStarted(), loads);
  EXPECT_EQ(own->nativeAd, first);
  EXPECT_EQ(manager->dicObjBuilder.size(), 2u);

  // A reload puts a new ad in the slot; the next enabling binds it.
  slot->ReLoad();
  s->Run(1.0);
  ASSERT_NE(slot->Native, nullptr);
  EXPECT_NE(slot->Native, first);
  EXPECT_EQ(own->nativeAd, first) << "a bound view keeps its ad while enabled";
  // Enabling is the point where a view takes the slot's current ad, so switching it off and on is
  // enough to pick up the reloaded one.
  own->node().SetActive(false);
  own->node().SetActive(true);
  s->Run(0.2);
  EXPECT_EQ(own->nativeAd, slot->Native);
}

TEST_F(NativeAdsTest, PlainRevenueWaitsForTheAnalyticsService) {
  struct Case {
    bool readyFirst;
    const char* event;
  } cases[] = {{true, "ad_impression"}, {false, "native_ad_impression"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    NativeAdManager::Reset();
    SceneOptions so;
    // Being offline keeps the services from getting ready, while the house network still fills.
    // The card therefore shows and is paid before analytics can take the event.
    so.online = c.readyFirst;
    Start(so);
    if (c.readyFirst) {
      ASSERT_TRUE(ReadyServices());
    }
    UINativeAdView* v = PlainView("plain", 0);
    s->Run(1.5);
    ASSERT_TRUE(Shown(v));
    ASSERT_TRUE(v->nativeAd->ImpressionRecorded());
    // The paid event falls within the first 1.5 s, so the retry 2 s later comes by 3.5 s, inside
    // the 4.5 s run so far. The following one is due by 7.5 s, which the final 9 s run passes.
    if (!c.readyFirst) {
      EXPECT_FALSE(OmbrelSDK::ServicesManager::IsReady);
      s->Run(3);  // the retry 2 s after the paid event finds the services still down
      s->net.SetOverride(engine::NetOverride::Online);
      ASSERT_TRUE(ReadyServices());
      s->Run(9);  // the next one, 4 s after that, finds them ready
    }
    EXPECT_EQ(Count(c.event, "Native Ads"), 1);
    // Checking that the other name was not used shows that one impression goes out under one name
    // and is not reported by both paths.
    const char* otherEvent = c.readyFirst ? "native_ad_impression" : "ad_impression";
    EXPECT_EQ(Count(otherEvent, "Native Ads"), 0);
    for (const auto& e : s->Events()) {
      if (e["name"] != c.event || e["params"].value("ad_format", "") != "Native Ads") continue;
      const auto& p = e["params"];
      EXPECT_EQ(p["ad_platform"], std::string(BannerNativeNetwork::kPlatform));
      EXPECT_EQ(p["ad_source"], std::string(BannerNativeNetwork::kAdSourceName));
      EXPECT_EQ(p["ad_unit_name"], std::string(NativeAds::kRevenueUnitName));
      EXPECT_EQ(p["currency"], "USD");
      EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0012);
    }
    s.reset();
  }
}

TEST_F(NativeAdsTest, FailedLoadsRetryAfterTwoFourSixSeconds) {
  SceneOptions so;
  so.fill = AdFill::Fail;
  so.lstIndex = {0};
  so.initManager = false;
  Start(so);
  // The recorder has to exist before Init, because Init logs the first "Native ads loading" line.
  sdktest::LogRecorder log;
  manager->Init();
  auto slot = manager->dicIntBuilder.at(0);
  EXPECT_TRUE(log.Has(engine::log::Level::Info, "Native ads loading"));
  // Init has already started the first load, so the current time is the first entry. Four starts
  // give three gaps, and the 30 s limit ends the loop if retries stop coming.
  std::vector<double> starts{s->world.time.time};
  while (starts.size() < 4 && s->world.time.time < 30) {
    const int before = slot->LoadsStarted();
    s->Step();
    if (slot->LoadsStarted() != before) starts.push_back(s->world.time.time);
  }
  ASSERT_EQ(starts.size(), 4u);
  // Three failures lie behind the fourth start, and that fourth attempt has not failed yet.
  EXPECT_EQ(slot->retry, 3);
  // Each attempt takes the network's load time, then waits 2 x the failures so far.
  const double load = house->loadSeconds;
  const double expectedGaps[] = {load + 2, load + 4, load + 6};
  // Starts are only noticed after a whole step, so each gap may be off by up to 0.05 s.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(starts[i + 1] - starts[i], expectedGaps[i], 3.0 / 60) << "retry " << i + 1;
  EXPECT_EQ(slot->Native, nullptr);

  // Fill returns: the next attempt loads and the failure count starts over.
  house->mode = AdFill::Fill;
  s->Run(8 + load + 0.2);
  ASSERT_NE(slot->Native, nullptr);
  // The wait grows with this count, so setting it back to 0 makes a later failure wait 2 s again
  // and not 10.
  EXPECT_EQ(slot->retry, 0);
  EXPECT_FALSE(slot->NativeLoading);
  EXPECT_TRUE(log.Has(engine::log::Level::Info, "Native ads loaded"));
}

// The expected horizontal scale is width divided by height, at most 4: 540/960 gives 0.5625,
// 960/480 gives 2, and 3000/500 would give 6 but is held at 4. The vertical scale stays 1.
TEST_F(NativeAdsTest, ImageFieldWidensUpToFourTimesItsHeight) {
  struct Case {
    int w, h;
    float scale;
  } cases[] = {{540, 960, 0.5625f}, {960, 480, 2.0f}, {3000, 500, 4.0f}, {500, 500, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    NativeAdManager::Reset();
    // Set before Start, since the manager begins loading there and the picture lookup reads this
    // size.
    imageSize = {static_cast<float>(c.w), static_cast<float>(c.h)};
    Start();
    UINativeAdView* v = PlainView("plain", 0);
    s->Run(1.5);
    ASSERT_TRUE(Shown(v));
    engine::Node* image = v->root->Find("adMedia/adImage");
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->localScale().x, c.scale);
    EXPECT_FLOAT_EQ(image->localScale().y, 1.0f);
    s.reset();
  }
}

TEST_F(NativeAdsTest, TappingAPlainCardCountsAsAClickAndSkipsTheResumeAd) {
  Start();
  UINativeAdView* v = PlainView("plain", 0);
  s->Run(1.5);
  ASSERT_TRUE(Shown(v));
  // The flag is static and may still be true from an earlier tap, so it is cleared to make sure
  // this click sets it.
  MediationManager::IsSkipResumeAds = false;
  v->root->Find("adCtaBtn")->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(v->nativeAd->Clicks(), 1);
  EXPECT_TRUE(MediationManager::IsSkipResumeAds);
}

TEST_F(NativeAdsTest, ImmersiveRefreshesEveryTwentySecondsOfGameTime) {
  Start();
  ASSERT_TRUE(ReadyServices());
  ImmersiveAdView* v = Immersive("dressup_screen");
  auto* rev = v->node().GetComponent<LogAdsNativeRev>();
  ASSERT_NE(rev, nullptr);
  s->Step();
  EXPECT_EQ(v->Requests(), 1);
  s->Run(1.0);
  ASSERT_NE(v->Ad(), nullptr);
  ASSERT_NE(v->Card(), nullptr);
  EXPECT_TRUE(v->Card()->activeInHierarchy());
  const auto firstAd = v->Ad();
  s->Run(18.5);  // 19.5 s in
  EXPECT_EQ(v->Requests(), 1);
  // This brings the view to 20.5 s, just past the 20 s interval; the check at 19.5 s showed that
  // the refresh does not come early.
  s->Run(1.0);
  EXPECT_EQ(v->Requests(), 2);
  s->Run(1.0);
  EXPECT_NE(v->Ad(), firstAd);

  // Game time stopped: no refresh.
  s->world.time.timeScale = 0;
  // Thirty seconds would be long enough for a refresh if the timer ran on real time.
  s->Run(30);
  EXPECT_EQ(v->Requests(), 2);
  s->world.time.timeScale = 1;
  // About 21.5 s of game time had passed before the stop, so this ends near 41.5 s, past the third
  // request due at 40 s.
  s->Run(20);
  EXPECT_EQ(v->Requests(), 3);

  // Disabled: the timer stops; enabled again it counts 20 s from then.
  v->node().SetActive(false);
  s->Run(45);
  EXPECT_EQ(v->Requests(), 3);
  v->node().SetActive(true);
  // The count staying at 3 also shows that enabling the view again does not send a request at
  // once, unlike its first appearance.
  s->Run(19.5);
  EXPECT_EQ(v->Requests(), 3);
  s->Run(1.0);
  EXPECT_EQ(v->Requests(), 4);
  (void)rev;
}

TEST_F(NativeAdsTest, ImmersiveRevenueAndClicks) {
  Start();
  ASSERT_TRUE(ReadyServices());
  ImmersiveAdView* v = Immersive("hint_popup", {1000, 260});
  auto* rev = v->node().GetComponent<LogAdsNativeRev>();
  s->Run(0.2);
  ASSERT_NE(rev->nativeAdHolder.Get(), nullptr);
  EXPECT_EQ(rev->curDisplayHandler, &v->displayHandler);
  // The game clears the package's placeholder pictures.
  EXPECT_EQ(v->displayHandler.dummyIcon, nullptr);
  s->Run(1.0);
  ASSERT_NE(v->Ad(), nullptr);
  EXPECT_TRUE(v->Ad()->ImpressionRecorded());
  EXPECT_EQ(rev->_nativeAds, nullptr) << "forgotten once its revenue is reported";
  EXPECT_EQ(Count("ad_impression", "Native Immersive Ads"), 1);
  EXPECT_EQ(Count("native_ad_impression", "Native Immersive Ads"), 0);
  const auto revenue = Revenue();
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["details"]["ad_type"], "Native Ads");
  EXPECT_EQ(revenue[0]["details"]["ad_format"], "Native Immersive Ads");

  // The call to action and the card's blocker both skip the next resume advertisement.
  for (const char* path : {"immersiveCard/adCtaBtn", "immersiveCard"}) {
    SCOPED_TRACE(path);
    // Cleared on each pass, so the second button cannot succeed on the flag the first one set.
    MediationManager::IsSkipResumeAds = false;
    v->node().Find(path)->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(MediationManager::IsSkipResumeAds);
  }

  rev->ShowHideAds(false);
  EXPECT_FALSE(v->Card()->activeSelf());
  rev->ShowHideAds(true);
  EXPECT_TRUE(v->Card()->activeSelf());
}

TEST_F(NativeAdsTest, ImmersiveShowHideWaitsForTheFirstLoading) {
  SceneOptions so;
  so.online = false;  // nothing ends the first loading
  Start(so);
  auto* loading = s->root->AddChild("LoadingScreen")->AddComponent<CoreUI::LoadingScreen>();
  s->ui->loadingScr = loading;
  s->ui->isFirstLoading = true;
  loading->Show();
  ImmersiveAdView* v = Immersive("home_screen", {600, 160});
  s->Run(1.0);
  auto* rev = v->node().GetComponent<LogAdsNativeRev>();
  ASSERT_TRUE(OmbrelSDK::AppOpenAdManager::FirstLoadingShowing());
  // A hide asked for during the first loading has no effect on the view. Once the flag is cleared,
  // the same call hides it at once, with no step in between.
  rev->ShowHideAds(false);
  EXPECT_TRUE(v->Shown());
  s->ui->isFirstLoading = false;
  rev->ShowHideAds(false);
  EXPECT_FALSE(v->Shown());
}

TEST_F(NativeAdsTest, CompanionWithoutImmersiveViewWarnsAndDoesNothing) {
  Start();
  sdktest::LogRecorder log;
  engine::Node* n = CoreUI::kit::Child(s->root, "lonely", {600, 160}, {0, 0});
  auto* rev = n->AddComponent<LogAdsNativeRev>();
  // Longer than the 20 s refresh interval, so a companion that wrongly started loading or
  // refreshing would show up in the load count below.
  s->Run(25);
  EXPECT_TRUE(log.Has(engine::log::Level::Warning, "no immersive ad view"));
  EXPECT_EQ(rev->nativeAdHolder.Get(), nullptr);
  EXPECT_EQ(rev->_nativeAds, nullptr);
  EXPECT_EQ(network->NativeLoadsStarted(), 2) << "only the manager's two advance slots loaded";
  rev->ShowHideAds(true);  // harmless
}

// Every shown part of a card lies inside it, and the parts people read or tap never overlap,
// for each slot the screens have.
TEST(NativeCardGeometry, PartsFitTheSlotAndDoNotOverlap) {
  using NativeAds::CardBox;
  using NativeAds::CardGeometry;
  struct Case {
    engine::Vec2 size;
    CardGeometry::Shape shape;
  } cases[] = {{{600, 160}, CardGeometry::Shape::Strip}, {{1000, 260}, CardGeometry::Shape::Strip},
               {{900, 520}, CardGeometry::Shape::Box},   {{900, 700}, CardGeometry::Shape::Box},
               {{300, 300}, CardGeometry::Shape::Cell},  {{260, 340}, CardGeometry::Shape::Cell}};
  // A box holds its centre and full size, so its corners lie half a size either way: a 600 wide
  // box at 0 runs from -300 to 300.
  auto lo = [](const CardBox& b) { return b.pos - b.size * 0.5f; };
  auto hi = [](const CardBox& b) { return b.pos + b.size * 0.5f; };
  auto overlap = [&](const CardBox& a, const CardBox& b) {
    if (!a.shown || !b.shown) return false;
    // Boxes must overlap by more than half a unit on both axes to count. With one right edge at
    // 100, a neighbour starting at 99.6 passes and one starting at 99 does not.
    return lo(a).x < hi(b).x - 0.5f && lo(b).x < hi(a).x - 0.5f && lo(a).y < hi(b).y - 0.5f && lo(b).y < hi(a).y - 0.5f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y);
    const CardGeometry g = NativeAds::CardFor(c.size);
    EXPECT_EQ(g.shape, c.shape);
    const std::pair<const char*, const CardBox*> parts[] = {{"media", &g.media}, {"icon", &g.icon},
                                                             {"headline", &g.headline}, {"tag", &g.tag},
                                                             {"cta", &g.cta}, {"adChoices", &g.adChoices}};
    for (const auto& [name, b] : parts) {
      // A shape may leave parts out, and the box of a part that is not shown is not checked.
      if (!b->shown) continue;
      SCOPED_TRACE(name);
      EXPECT_GT(b->size.x, 0);
      EXPECT_GT(b->size.y, 0);
      EXPECT_GE(lo(*b).x, -c.size.x / 2 - 0.01f);
      EXPECT_GE(lo(*b).y, -c.size.y / 2 - 0.01f);
      EXPECT_LE(hi(*b).x, c.size.x / 2 + 0.01f);
      EXPECT_LE(hi(*b).y, c.size.y / 2 + 0.01f);
    }
    // Only these pairs must stay apart. Others, such as the tag and the media, are not compared,
    // so a layout may place one over the other.
    EXPECT_FALSE(overlap(g.headline, g.cta));
    EXPECT_FALSE(overlap(g.icon, g.headline));
    EXPECT_FALSE(overlap(g.icon, g.cta));
    EXPECT_FALSE(overlap(g.media, g.cta));
    EXPECT_FALSE(overlap(g.media, g.headline));
    EXPECT_FALSE(overlap(g.tag, g.adChoices));
    EXPECT_FALSE(overlap(g.cta, g.adChoices));
    // Readable: the button's text at least 18 units high on every slot.
    EXPECT_GE(g.ctaFont, 18);
    EXPECT_GE(g.headlineFont, 14);
  }
}

}  // namespace

// The rating popup: the stars a tap lights, the store page only for five stars, the record
// that keeps it from being offered twice, and when it is due.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsentFixture.h"
#include "engine/platform/Url.h"
#include "game/ui/popup/rate/RateView.h"

namespace {

// A scene with the rating popup and a recorder in place of the real URL opener. The opener is set
// globally and holds this, so the destructor clears it; otherwise a later test could call into a
// Rate that is gone.
struct Rate {
  consenttest::Scene scene;
  CoreUI::RateView* view = nullptr;
  std::vector<std::string> opened;

  explicit Rate(const consenttest::Profile& p) : scene(p) {
    view = CoreUI::BuildRateView(scene.popups)->GetComponent<CoreUI::RateView>();
    scene.Start();
    engine::platform::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~Rate() { engine::platform::SetUrlOpener({}); }
  void ShowSettled() {
    view->node().SetActive(true);
    view->Show();
    // 0.6 seconds is 36 frames at the fixture's 60 a second.
    scene.Run(0.6);  // past the zoom-in
  }
  int Lit() const {
    int n = 0;
    // Empty slots are skipped. A star counts only if its parents are active too, so the result
    // falls to 0 as soon as the popup is hidden.
    for (const auto& s : view->_stars) n += s && s->node().activeInHierarchy();
    return n;
  }
};

TEST(RateView, TapOnAStarLightsItAndThoseBeforeClosesAndFiveStarsOpenTheStore) {
  for (int star = 0; star < 5; ++star) {
    SCOPED_TRACE("star " + std::to_string(star));
    consenttest::Profile p;
    Rate r(p);
    r.ShowSettled();
    EXPECT_EQ(r.Lit(), 0) << "every star is hidden on show";
    ASSERT_TRUE(r.view->starBtns[star]);
    r.view->starBtns[star]->onClick.Invoke();
    // Read straight after the tap, before any frame runs, because the closed popup would report no
    // lit stars. Star indexes start at 0, so tapping index 2 lights three.
    EXPECT_EQ(r.Lit(), star + 1);
    r.scene.Run(0.6);
    EXPECT_FALSE(r.view->node().activeInHierarchy()) << "closed";
    if (star == 4) {
      ASSERT_EQ(r.opened.size(), 1u);
      EXPECT_EQ(r.opened[0], "market://details?id=" + std::string(CoreUI::RateView::kDefaultAppId));
    } else {
      EXPECT_TRUE(r.opened.empty());
    }
  }
}

TEST(RateView, ShowingRecordsItAndAStoreFailureIsIgnored) {
  consenttest::Profile p;
  {
    Rate r(p);
    EXPECT_EQ(r.scene.db->GetRateViewStatus(), 0);
    r.ShowSettled();
    EXPECT_EQ(r.scene.db->GetRateViewStatus(), 1);
    // Replaces the recorder with an opener that reports failure. Index 4 below is the fifth star,
    // the one that goes to the store, so the failing opener is really reached.
    engine::platform::SetUrlOpener([](const std::string&) { return false; });
    r.view->OnClickStars(4);  // must not throw or keep the popup up
    r.scene.Run(0.6);
    EXPECT_FALSE(r.view->node().activeInHierarchy());
  }
  // The first scene is gone by now, together with its store and the database singleton, so the
  // status can only come from the profile folder.
  consenttest::Scene again(p);
  again.Start();
  EXPECT_EQ(again.db->GetRateViewStatus(), 1) << "kept across a restart";
}

TEST(RateView, OfferedOnlyWhenSwitchedOnDueAndNeverShown) {
  struct Case {
    bool on;
    int looks, location, status;
    bool offer;
  };
  // Due means looks has reached location: 3 of 3 and 5 of 3 are offered, 2 of 3 is not. Being
  // switched off or having a status of 1 wins even at 9 of 3, and a location of 0 is due at once
  // with no looks.
  const Case cases[] = {{true, 3, 3, 0, true},  {true, 5, 3, 0, true},  {true, 2, 3, 0, false},
                        {false, 9, 3, 0, false}, {true, 9, 3, 1, false}, {true, 0, 0, 0, true}};
  for (const Case& c : cases)
    EXPECT_EQ(CoreUI::RateView::ShouldOffer(c.on, c.looks, c.location, c.status), c.offer)
        << c.on << " " << c.looks << "/" << c.location << " status " << c.status;
}

}  // namespace

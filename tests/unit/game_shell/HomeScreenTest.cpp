// The home screen's ranking badge: it shows while a step the hearts have reached is still
// waiting to be unlocked.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/ui/screen/home/HomeScreen.h"

namespace {

TEST(HomeScreen, ProgressBadgeShowsWhileAReachedStepIsLocked) {
  using Steps = std::vector<std::pair<int, bool>>;  // (heart threshold, unlocked)
  struct Case {
    const char* what;
    int hearts;
    Steps steps;
    bool badge;
  };
  const Case cases[] = {
      {"no steps", 500, {}, false},
      {"hearts exactly on a locked step", 100, {{0, true}, {100, false}, {300, false}}, true},
      {"one heart short of it", 99, {{0, true}, {100, false}, {300, false}}, false},
      {"a passed step still locked", 350, {{0, true}, {100, false}, {300, true}}, true},
      {"every reached step unlocked", 350, {{0, true}, {100, true}, {300, true}, {600, false}}, false},
      {"exactly on an unlocked step", 300, {{0, true}, {100, true}, {300, true}, {600, false}}, false},
      {"the first step above the hearts ends the walk", 50, {{100, false}, {20, false}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CoreUI::HomeScreen::CanShowProgressNoti(c.hearts, c.steps), c.badge) << c.what;
}

}  // namespace

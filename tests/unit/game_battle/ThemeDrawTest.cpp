// The draw's rules, checked statistically on a fixed seed: which theme a draw lands on and which
// rivals the right-hand plate flips through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ui/screen/pk/PKScreen.h"
#include "game/ui/screen/themes/ThemeDraw.h"

namespace {

using CoreUI::BackgroundConfigData;
namespace theme_draw = CoreUI::ThemeDraw;

// The id at index i is i + 1. FinalIndex returns an index, not an id, so the two must not be
// mixed: index 8 is theme 9.
const std::vector<int> kCards{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

BackgroundConfigData Rate(int id, float rate) {
  BackgroundConfigData d;
  d.id = id;
  d.rate = rate;
  return d;
}

// How often each theme id comes up over `draws` draws whose shuffle reached card `source`.
std::map<int, int> Tally(const std::vector<BackgroundConfigData>& config, int draws, int source = 0) {
  // One generator serves the whole tally and starts from the same seed each time, so every
  // configuration is judged on a repeatable sequence.
  engine::Random random(20261226);
  std::map<int, int> seen;
  for (int i = 0; i < draws; ++i) {
    // Declared afresh for each draw because FinalIndex takes it by reference; -1 means that no
    // theme is forced.
    int target = -1;
    ++seen[kCards[theme_draw::FinalIndex(kCards, source, target, config, random)]];
  }
  return seen;
}

TEST(FinalTheme, TrackTargetWinsOnceThenTheDrawIsFreeAgain) {
  engine::Random random(7);
  int target = 4;
  const std::vector<BackgroundConfigData> none;
  // The target is a theme id, so the card found is index 3 although the shuffle stopped at 8. The
  // call also resets target to -1, which is why the next one falls back to the shuffle.
  EXPECT_EQ(kCards[theme_draw::FinalIndex(kCards, 8, target, none, random)], 4);
  EXPECT_EQ(target, -1);
  EXPECT_EQ(theme_draw::FinalIndex(kCards, 8, target, none, random), 8) << "no configuration: the shuffle's card";
  // A target no card carries is dropped all the same, and the draw goes on as usual.
  target = 42;
  EXPECT_EQ(theme_draw::FinalIndex(kCards, 3, target, none, random), 3);
  EXPECT_EQ(target, -1);
}

// Themes without a rate split what is left: rates of 0.2 and 0.1 leave 0.7 for eight themes, 875
// of 10000 draws each. With 0.6 twice, the second gets only the remaining 0.4. A list holding no
// positive rate still spreads the draws evenly, 1000 each, unlike an empty list, which keeps the
// shuffle's card.
TEST(FinalTheme, RatesAreAbsoluteProbabilitiesAndTheRestIsEven) {
  const int draws = 10000;
  struct Case {
    const char* what;
    std::vector<BackgroundConfigData> config;
    std::map<int, double> expected;  // share of the draws per id; ids not listed share the rest
  };
  const std::vector<Case> cases = {
      {"one record at 1.0 always wins", {Rate(4, 1.0f)}, {{4, 1.0}}},
      {"0.3 for theme 2", {Rate(2, 0.3f)}, {{2, 0.3}}},
      {"two rates", {Rate(5, 0.2f), Rate(7, 0.1f)}, {{5, 0.2}, {7, 0.1}}},
      {"rates over 1: a record after the sum reached 1 never wins",
       {Rate(1, 0.6f), Rate(3, 0.6f), Rate(9, 0.5f)},
       {{1, 0.6}, {3, 0.4}, {9, 0.0}}},
      {"zero and negative rates count as none", {Rate(6, 0.0f), Rate(8, -1.0f)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto seen = Tally(c.config, draws);
    double listed = 0;
    for (const auto& [id, share] : c.expected) listed += share;
    const int rest = 10 - static_cast<int>(c.expected.size());
    for (int id = 1; id <= 10; ++id) {
      const auto it = c.expected.find(id);
      const double share = it != c.expected.end() ? it->second : (1.0 - listed) / rest;
      // Tally has no entry for a theme that was never drawn, so a missing id counts as 0.
      const int got = seen.count(id) ? seen.at(id) : 0;
      // Four standard deviations of a binomial count, and at least 1 % of the draws.
      const double sd = std::sqrt(draws * share * (1 - share));
      // A share of 0.1 has a deviation of 30 and a margin of 120. For shares of 0 and 1 the
      // deviation is 0, and the 1 % floor of 100 draws applies.
      EXPECT_NEAR(got, draws * share, std::max(4 * sd, draws * 0.01)) << "theme " << id;
    }
  }
}

TEST(FinalTheme, EveryThemeComesUpWithTheRatesOfThePackagedServerDocument) {
  // An offline battle draws with the packaged sample's rates: none may crowd out the others.
  std::ifstream in(std::string(PASTELIA_SOURCE_DIR) + "/content/remote_config/server_values.json");
  ASSERT_TRUE(in) << "the packaged server document is missing";
  // With exceptions switched off, malformed text gives a discarded value that is no object, so the
  // next check fails cleanly instead of the parser throwing. That check must also precede
  // doc["bg_remote_config"], as a const lookup needs the key to exist.
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(doc.is_object() && doc.contains("bg_remote_config"));
  std::vector<BackgroundConfigData> config;
  for (const auto& r : doc["bg_remote_config"]["data"]) config.push_back(Rate(r.value("id", 0), r.value("rate", 0.0f)));
  ASSERT_FALSE(config.empty());
  const auto seen = Tally(config, 1000);
  // An even split would give 100 of the 1000 draws to each theme; more than 30 is asked of every
  // one.
  for (int id = 1; id <= 10; ++id) EXPECT_GT(seen.count(id) ? seen.at(id) : 0, 30) << "theme " << id;
}

TEST(FinalTheme, EveryThemeCarryingARateAndNoneDrawnKeepsTheShuffle) {
  std::vector<BackgroundConfigData> config;
  for (int id = 1; id <= 10; ++id) config.push_back(Rate(id, 0.01f));  // sums to 0.1
  engine::Random random(3);
  int kept = 0;
  for (int i = 0; i < 1000; ++i) {
    int target = -1;
    kept += theme_draw::FinalIndex(kCards, 6, target, config, random) == 6;
  }
  // In nine of ten draws no rate is hit, about 900 in all, and index 6 also wins some 10 times
  // through its own 0.01. About 910 are expected, well above the limit.
  EXPECT_GT(kept, 850) << "no candidate left: the shuffle's card stands whenever no rate was hit";
}

std::string Lines(int n, bool trailingNewline = true) {
  std::string text;
  // The leading spaces and the trailing tab are there to be trimmed by the draw.
  for (int i = 1; i <= n; ++i) text += "  Name" + std::to_string(i) + "\t" + (i < n || trailingNewline ? "\n" : "");
  return text;
}

TEST(OpponentDraw, EightNamesFromARunOfTheListWithShuffledAvatars) {
  struct Case {
    int lines;
    int maxStart;  // the first of the eight lines is at most this one (0-based)
  };
  // Fifty lines ending in a newline split into 51 pieces; less 12 that leaves 39 starts, 0 to 38.
  for (const Case& c : {Case{8, 0}, Case{12, 0}, Case{50, 50 + 1 - 12 - 1}}) {
    SCOPED_TRACE(c.lines);
    engine::Random random(11);
    std::set<int> starts;
    for (int run = 0; run < 300; ++run) {
      const auto drawn = theme_draw::DrawOpponents(Lines(c.lines), random);
      ASSERT_EQ(drawn.size(), 8u);
      std::set<std::string> names;
      std::set<int> avatars;
      int lowest = 1000;
      for (const auto& o : drawn) {
        names.insert(o.name);
        avatars.insert(o.avatarId);
        ASSERT_EQ(o.name.rfind("Name", 0), 0u) << "trimmed: '" << o.name << "'";
        // The number after "Name" is one-based, so subtracting 1 gives the line's position in the
        // list.
        lowest = std::min(lowest, std::stoi(o.name.substr(4)) - 1);
      }
      EXPECT_EQ(names.size(), 8u) << "eight different lines";
      EXPECT_EQ(avatars, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
      int highest = 0;
      for (const auto& o : drawn) highest = std::max(highest, std::stoi(o.name.substr(4)) - 1);
      // Eight different names spanning exactly 7 positions can only be neighbours; their order on
      // the plates is not checked.
      EXPECT_EQ(highest - lowest, 7) << "a run of consecutive lines";
      EXPECT_LE(lowest, c.maxStart);
      starts.insert(lowest);
    }
    if (c.lines <= 12) EXPECT_EQ(starts, (std::set<int>{0})) << "a short list always yields its first lines";
    else EXPECT_GT(starts.size(), 20u) << "a long list starts anywhere in its first L - 12 lines";
  }
}

// Three names have to repeat to fill eight plates, and the blank line must not become one. With no
// names at all the first plate reads "Rival".
TEST(OpponentDraw, ShortOrEmptyListsStillGiveEightPlates) {
  engine::Random random(5);
  const auto three = theme_draw::DrawOpponents("Ann\nBea\n\nCid\n", random);
  ASSERT_EQ(three.size(), 8u);
  for (const auto& o : three) EXPECT_TRUE(o.name == "Ann" || o.name == "Bea" || o.name == "Cid") << o.name;
  const auto none = theme_draw::DrawOpponents("", random);
  ASSERT_EQ(none.size(), 8u);
  EXPECT_EQ(none[0].name, "Rival");
}

// The three points lie on 720 plus half the canvas width: 720 + 540 = 1260 for 1080, and 720 + 450
// = 1170 for 900.
TEST(BattleIntro, BannersStartOneWidthOffOnA1440CanvasAndFurtherOnNarrowerOnes) {
  EXPECT_FLOAT_EQ(CoreUI::PKScreen::BannerStartX(1440), 1440);
  EXPECT_FLOAT_EQ(CoreUI::PKScreen::BannerStartX(1080), 1260);
  EXPECT_FLOAT_EQ(CoreUI::PKScreen::BannerStartX(900), 1170);
}

}  // namespace

// The name filter, the countdown text and the shuffle.
#include <gtest/gtest.h>

#include <vector>

#include "game/extensions/Extensions.h"
#include "game/extensions/NameFilter.h"

namespace {

// Runs tables of inputs and expected results through the name check, the name clean-up and the
// countdown text, then tests the shuffle with seeded random numbers. The check only answers yes or
// no, while the clean-up returns a changed text.
TEST(NameFilter, AcceptsLatinDigitsAndKeyboardSymbolsOnly) {
  struct Row {
    const char* text;
    bool ok;
  };
  for (Row r : {Row{"", true}, Row{"Anna_2024!", true}, Row{"Zoé", false}, Row{"hi 😀", false},
                Row{"٣٤ Ali", true} /* Arabic-Indic digits */, Row{"€5 £3 ¥1 °•¤¡¿", true},
                Row{"tab\there", true}, Row{"line\nfeed", false}, Row{"Ж", false}}) {
    EXPECT_EQ(game::IsLatinhOrKeyboardCharacters(r.text), r.ok) << r.text;
  }
}

TEST(NameFilter, FixedInputValueFiltersTrimsAndCutsByCharacters) {
  struct Row {
    const char* in;
    int limit;
    const char* out;
  };
  // The unaccepted é goes while the space inside stays, which gives Zo 7. The limit applies to
  // characters: each € takes three bytes, so a cut at 2 bytes would break the first one.
  for (Row r : {Row{"Zoé 7", 20, "Zo 7"}, Row{"\nAmy\n", 10, "Amy"}, Row{"abcdef", 3, "abc"},
                Row{"€€€€", 2, "€€"} /* characters, not bytes */, Row{"", 8, ""},
                Row{"Mia\xff", 8, "Mia"} /* a broken byte is dropped */}) {
    EXPECT_EQ(game::GetFixedInputValue(r.in, r.limit), r.out) << r.in;
  }
  EXPECT_EQ(game::KeyboardChars().size(), 44u);
}

TEST(Extensions, CountdownText) {
  struct Row {
    float in;
    const char* out;
  };
  // The expected texts are the seconds cut towards zero, plus one. So 59.0 gives 60 and shows
  // 01:00, and -0.5 cuts to 0 and shows 00:01; rounding up would fail both. Minutes do not roll
  // over into hours.
  for (Row r : {Row{4.2f, "00:05"}, Row{59.0f, "01:00"}, Row{0.0f, "00:01"}, Row{-1.0f, "00:00"},
                Row{3599.5f, "60:00"}, Row{599.0f, "10:00"}, Row{8.9f, "00:09"}, Row{-0.5f, "00:01"}}) {
    EXPECT_EQ(Extensions::ConvertFloatToTimeString(r.in), r.out) << r.in;
  }
}

TEST(Extensions, ShuffleIsAPermutationAndSmallListsDrawNothing) {
  // Both generators start from the same seed and only a is handed to Shuffle, so equal next
  // numbers show that it was not advanced.
  engine::Random a(5), b(5);
  std::vector<int> one{7};
  Extensions::Shuffle(one, a);
  std::vector<int> none;
  Extensions::Shuffle(none, a);
  EXPECT_EQ(a.NextU32(), b.NextU32()) << "no random number was drawn";

  std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
  engine::Random r(9);
  std::vector<int> counts(8, 0);
  for (int i = 0; i < 8000; ++i) {
    std::vector<int> w = v;
    Extensions::Shuffle(w, r);
    std::vector<int> sorted = w;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, v);
    counts[w[0] - 1]++;
  }
  // 8000 shuffles over 8 values put each one first about 1000 times. The spread is about 30, so
  // 150 leaves wide room for chance.
  for (int c : counts) EXPECT_NEAR(c, 1000, 150) << "each value leads about equally often";
}

}  // namespace

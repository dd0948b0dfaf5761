#pragma once
// The rules of a battle's draw, apart from the screen that animates them: which theme card the
// draw lands on, and which eight opponents the right-hand plate flips through.
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/ui/manager/BackgroundConfigData.h"

namespace CoreUI::ThemeDraw {

// The ids 1 to 10 that the weighted choice draws among; the screen lays out one card for each.
inline constexpr int kThemeCount = 10;

// The index into `cardIds` of the battle's theme. `sourceIndex` is the card the shuffle reached.
// A track target (`leaderboardTargetBg` > 0) wins once and is reset to -1 whether or not a card
// carries it; otherwise each configuration record with a positive rate is an absolute
// probability, tried in list order, and what is left over is spread evenly over the ids without
// a rate. With no configuration the shuffle's card stands.
int FinalIndex(const std::vector<int>& cardIds, int sourceIndex, int& leaderboardTargetBg,
               const std::vector<BackgroundConfigData>& config, engine::Random& random);

struct Opponent {
  std::string name;
  int avatarId = 1;
};

// Eight opponents from the name list (one name a line): a run of eight lines from a random start
// among the first L - 12 (the first line when the list has 12 lines or fewer), trimmed of spaces
// and tabs, paired with the avatar ids 1 to 8; names and ids are shuffled apart. A list shorter
// than eight names repeats what it has (and "Rival" stands in for an empty list).
std::vector<Opponent> DrawOpponents(const std::string& nameText, engine::Random& random);

}  // namespace CoreUI::ThemeDraw

#pragma once
// One step of the leaderboard progress track.
#include <string>
#include <vector>

namespace DataCore {

struct LeaderboardData {
  int id = 0;
  int heart = 0;     // hearts needed to reach the step
  int coin = 0;      // coins the step pays
  int targetBg = 0;  // background id of the step's theme
  std::string fullItems;           // outfit string of the step's character
  std::vector<std::string> items;  // item keys the step unlocks in the grid
};

}  // namespace DataCore

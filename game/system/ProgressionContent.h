#pragma once
// The packaged progression content (Progression/progression.json): the progress track, the
// seven daily rewards and the items badged as new in the wardrobe grid. Read once by the main
// scene into the player record; the daily popup's layout takes its rewards from here.
#include <string>
#include <vector>

#include "game/system/LeaderboardData.h"

namespace DataCore {

class DataBaseManager;

struct ProgressionContent {
  std::vector<LeaderboardData> leaderboard;
  std::vector<std::string> daily;
  std::vector<std::string> newItems;

  static constexpr const char* PATH = "Progression/progression.json";

  // False (with the reason) for text that is not the expected document: then nothing is kept.
  // Steps out of ascending order are refused too, since every walk of the track stops at the
  // first step above the hearts.
  static bool Parse(const std::string& text, ProgressionContent* out, std::string* why);
  // The track and the new marks into the record, and the items of reached steps unlocked.
  void ApplyTo(DataBaseManager& db) const;
};

}  // namespace DataCore

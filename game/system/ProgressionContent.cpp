/*
 * Reads the progression JSON into a struct and copies its track and new marks into the player
 * record. Parsing fills a local that is moved out only after the last field is read, so a failure
 * leaves the caller's object untouched.
 */
#include "game/system/ProgressionContent.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "game/system/DataBaseManager.h"

namespace DataCore {

bool ProgressionContent::Parse(const std::string& text, ProgressionContent* out, std::string* why) {
  ProgressionContent read;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    // Starts below zero so a first step at 0 hearts passes; after a step at 10, another at 10 is
    // refused.
    int last = -1;
    for (const auto& s : j.at("leaderboard")) {
      LeaderboardData d;
      d.id = s.at("id").get<int>();
      d.heart = s.at("heart").get<int>();
      d.coin = s.at("coin").get<int>();
      d.targetBg = s.at("targetBg").get<int>();
      d.fullItems = s.at("fullItems").get<std::string>();
      d.items = s.at("items").get<std::vector<std::string>>();
      if (d.heart <= last || d.heart < 0 || d.coin < 0) {
        *why = "step " + std::to_string(d.id) + " is out of ascending order or negative";
        return false;
      }
      last = d.heart;
      read.leaderboard.push_back(std::move(d));
    }
    read.daily = j.at("daily").get<std::vector<std::string>>();
    // Optional, unlike the other lists, whose absence throws.
    read.newItems = j.value("newItems", std::vector<std::string>{});
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  *out = std::move(read);
  return true;
}

void ProgressionContent::ApplyTo(DataBaseManager& db) const {
  db.lstLeaderboard = leaderboard;
  db.newItems = newItems;
}

}  // namespace DataCore

/*
 * Makes the random choices behind a battle's draw without touching any screen. FinalIndex tries a
 * one-off target, then the configured rates, then an even pick, and falls back to the caller's
 * card. DrawOpponents cuts a window out of the name list, fills it up to eight and pairs it with
 * shuffled avatar ids. Randomness comes from the caller's generator.
 */
#include "game/ui/screen/themes/ThemeDraw.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/extensions/Extensions.h"

namespace CoreUI::ThemeDraw {

namespace {

int IndexOf(const std::vector<int>& ids, int id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

std::string Trim(const std::string& s) {
  const char* ws = "\n \t";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

int FinalIndex(const std::vector<int>& cardIds, int sourceIndex, int& leaderboardTargetBg,
               const std::vector<BackgroundConfigData>& config, engine::Random& random) {
  if (leaderboardTargetBg > 0) {
    const int found = IndexOf(cardIds, leaderboardTargetBg);
    // Cleared through the reference, so the caller's own value is spent by this one draw.
    leaderboardTargetBg = -1;
    if (found >= 0) return found;
  }
  if (config.empty()) return sourceIndex;

  std::vector<int> candidates;
  for (int id = 1; id <= kThemeCount; ++id) candidates.push_back(id);
  const float r = random.Value();
  float sum = 0;
  for (const BackgroundConfigData& record : config) {
    if (!(record.rate > 0)) continue;
    // Rated ids leave the even pick as they are passed. With rates 0.2 for id 3 and 0.3 for id 5,
    // a roll of 0.4 passes 0.2 and stops at the sum 0.5, giving id 5; a roll of 0.8 passes both
    // and picks evenly among the other eight.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), record.id), candidates.end());
    sum += record.rate;
    if (r <= sum) {
      const int found = IndexOf(cardIds, record.id);
      if (found >= 0) return found;
      break;
    }
  }
  if (candidates.empty()) {
    engine::log::Warn("theme draw: every theme carries a rate and none was drawn; the shuffle's card stands");
    return sourceIndex;
  }
  const int found = IndexOf(cardIds, candidates[random.Range(0, static_cast<int>(candidates.size()))]);
  return found >= 0 ? found : sourceIndex;
}

std::vector<Opponent> DrawOpponents(const std::string& nameText, engine::Random& random) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    const size_t lf = nameText.find('\n', from);
    lines.push_back(nameText.substr(from, lf == std::string::npos ? std::string::npos : lf - from));
    if (lf == std::string::npos) break;
    from = lf + 1;
  }
  const int count = static_cast<int>(lines.size());
  // With 20 lines the start falls between 0 and 7, so at least 13 lines lie ahead and blank ones
  // can be skipped without running short at once.
  const int start = count > 12 ? random.Range(0, count - 12) : 0;

  std::vector<std::string> names;
  for (int i = start; i < count && names.size() < 8; ++i) {
    std::string name = Trim(lines[i]);
    if (!name.empty()) names.push_back(std::move(name));
  }
  if (names.empty()) {
    engine::log::Warn("theme draw: the opponent name list is empty");
    names.push_back("Rival");
  }
  for (size_t i = 0; names.size() < 8; ++i) names.push_back(names[i]);

  std::vector<int> avatars{1, 2, 3, 4, 5, 6, 7, 8};
  Extensions::Shuffle(names, random);
  Extensions::Shuffle(avatars, random);
  std::vector<Opponent> out;
  for (int i = 0; i < 8; ++i) out.push_back({names[i], avatars[i]});
  return out;
}

}  // namespace CoreUI::ThemeDraw

/*
 * Stores favourites and locked categories as comma-joined text in the preferences, reading that
 * text afresh on each call. A setter loads the whole set, changes one entry and writes the joined
 * result back, so adding an entry twice or removing an absent one leaves the set as it was.
 */
#include "game/system/PlayerTools.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

namespace SimpleDoll {

namespace {

// Entries joined by ","; item keys never hold one. Empty entries from a hand-edited store are
// dropped.
std::set<std::string> SplitSet(const std::string& text) {
  std::set<std::string> out;
  std::stringstream s(text);
  for (std::string e; std::getline(s, e, ',');)
    if (!e.empty()) out.insert(e);
  return out;
}

std::string JoinSet(const std::set<std::string>& set) {
  std::string out;
  for (const auto& e : set) out += (out.empty() ? "" : ",") + e;
  return out;
}

}  // namespace

std::set<std::string> PlayerTools::Favourites() const {
  return store_ ? SplitSet(store_->GetString(kFavouritesKey, "")) : std::set<std::string>{};
}

bool PlayerTools::IsFavourite(const std::string& itemKey) const { return Favourites().count(itemKey) > 0; }

bool PlayerTools::SetFavourite(const std::string& itemKey, bool on) {
  // A comma inside a key would come back as two entries on the next read: "a,b" as "a" and "b".
  if (!store_ || itemKey.empty() || itemKey.find(',') != std::string::npos) return false;
  std::set<std::string> f = Favourites();
  if (on)
    f.insert(itemKey);
  else
    f.erase(itemKey);
  return store_->SetString(kFavouritesKey, JoinSet(f));
}

std::set<int> PlayerTools::ShuffleLocks() const {
  std::set<int> out;
  if (!store_) return out;
  for (const auto& e : SplitSet(store_->GetString(kShuffleLocksKey, ""))) {
    char* end = nullptr;
    const long n = std::strtol(e.c_str(), &end, 10);
    // The parse must end at the terminator, so "12x" is refused whole instead of counting as 12.
    if (end && *end == '\0' && n >= 1 && n <= 64)
      out.insert(static_cast<int>(n));
    else
      engine::log::Warn("shuffle locks: '{}' is not a category number; left out", e);
  }
  return out;
}

bool PlayerTools::SetShuffleLock(int categoryNumber, bool on) {
  if (!store_ || categoryNumber < 1 || categoryNumber > 64) return false;
  std::set<int> locks = ShuffleLocks();
  if (on)
    locks.insert(categoryNumber);
  else
    locks.erase(categoryNumber);
  std::set<std::string> text;
  // Text order puts "10" before "2"; the reader sorts by number again.
  for (int n : locks) text.insert(std::to_string(n));
  return store_->SetString(kShuffleLocksKey, JoinSet(text));
}

}  // namespace SimpleDoll

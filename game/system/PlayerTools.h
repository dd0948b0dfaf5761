#pragma once
// What the player's own tools keep in the store: favourite items and the shuffle's locked
// categories. Keys carry the game's own prefix, apart from the record's keys.
#include <set>
#include <string>

namespace engine {
class Preferences;
}

namespace SimpleDoll {

class PlayerTools {
 public:
  static constexpr const char* kFavouritesKey = "PASTELIA_FAVOURITES";
  static constexpr const char* kShuffleLocksKey = "PASTELIA_SHUFFLE_LOCKS";

  // No store: everything reads empty and every write fails (the callers tell the player).
  explicit PlayerTools(engine::Preferences* store) : store_(store) {}

  // Favourites by item key ("02_Hair_LongWaves").
  std::set<std::string> Favourites() const;
  bool IsFavourite(const std::string& itemKey) const;
  // True once the change is stored; the set is unchanged when the write failed.
  bool SetFavourite(const std::string& itemKey, bool on);

  // Locked categories by number.
  std::set<int> ShuffleLocks() const;
  bool SetShuffleLock(int categoryNumber, bool on);

 private:
  engine::Preferences* store_;
};

}  // namespace SimpleDoll

#pragma once
// --export-profile and --import-profile: run instead of the game, then the program exits.
#include <string>

namespace game {

// Writes the profile in `profileFlag` (empty: the player's own) to `file`; 0 on success, 1
// with the reason on stderr.
int ExportProfileTo(const std::string& profileFlag, const std::string& file);
// Replaces the profile's saved game with the backup in `file`, refused while a game runs on it.
int ImportProfileFrom(const std::string& profileFlag, const std::string& file);

}  // namespace game

#pragma once
// The whole profile as one file: the preference store and the files the player made (the
// folders in kBackedUpFolders), for moving a saved game to another machine or keeping a copy.
//
// A backup is itself an SQLite database: the store's pages copied with SQLite's online backup
// (so the game may be running and writing meanwhile), plus a `backup_info` table naming the
// format and counting what it holds, and a `backup_files` table of the files with their size
// and CRC-32. It is written beside the target and renamed over it, so a failed or killed export
// never leaves half a file under the target's name.
//
// An import checks the backup completely first (SQLite's integrity check, the format and
// version, every row of a kind the store takes, the counts, every file's path, size and CRC);
// only then does it touch the profile: the current store and folders move into
// <profile>/aside-<UTC stamp>/ and the backup's take their place. The caller holds the
// profile's lock, so no game is running on it.
#include <cstddef>
#include <string>

namespace engine::backup {

// The profile folders a backup carries, with everything under them.
inline constexpr const char* kBackedUpFolders[] = {"Thumbnails"};
inline constexpr const char* kFormatName = "pastelia-profile";
inline constexpr int kFormatVersion = 1;

struct Result {
  bool ok = false;
  std::string message;  // a sentence for the player: what was done, or why nothing was
  size_t rows = 0;      // store rows written or read
  size_t files = 0;     // files written or read
  std::string asideDir;  // import: where the profile's previous store and folders now are
};

// Writes `profileDir`'s store and folders into `target`. Refused when the profile holds no
// store, or `target` is something other than a regular file.
Result ExportProfile(const std::string& profileDir, const std::string& target);

// Reads `source` through every check an import makes, touching nothing.
Result CheckBackup(const std::string& source);

// CheckBackup, then replaces the profile's store and folders with the backup's, keeping the
// previous ones aside. Nothing in the profile changes when the check fails.
Result ImportProfile(const std::string& profileDir, const std::string& source);

}  // namespace engine::backup

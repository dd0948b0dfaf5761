#pragma once
// The key-value preference store: 32-bit integer and string slots by key, kept in
// <profile>/prefs.sqlite (SQLite, WAL journal, synchronous=NORMAL).
//
// Durability: every setter is its own committed transaction before it returns, so a crash or
// SIGKILL of the app right afterwards keeps the value. (Only an OS crash or power loss may
// roll back the most recent commits, never corrupt the store.)
//
// Reads come from an in-memory copy loaded at Open, so a get costs a hash lookup.
// Reading a missing key, or a key stored as the other kind, yields the given default.
//
// Write failures (disk full, I/O error): the error is logged, the setter returns false and
// the in-memory value stays at the last value that reached the disk, so what the game reads
// is always what the next launch will read. Later setters try again.
//
// Use from one thread (the main thread); the class is not synchronised.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Preferences {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  // Opens or creates <profileDir>/prefs.sqlite (the folder is created). A store that cannot be
  // opened or fails its integrity check is moved aside to prefs.sqlite.corrupt-<UTC stamp>
  // (with its -wal and -shm files), logged, and replaced by a fresh one; nothing is deleted.
  // If no store can be made on disk at all, the result keeps values in memory only
  // (IsPersistent() false) so the game still runs. Never returns null.
  static std::unique_ptr<Preferences> Open(const std::string& profileDir);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  int GetInt(std::string_view key, int defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  bool HasKey(std::string_view key) const;
  // Setters return true once the value is committed (also when it was already stored).
  bool SetInt(std::string_view key, int value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // Folds the write-ahead log into the store file and truncates it. Call on pause and quit.
  bool Checkpoint();

  bool IsPersistent() const { return persistent_; }
  const std::string& Path() const { return path_; }
  // Where a damaged store was moved at Open; empty when none was.
  const std::string& MovedAsidePath() const { return movedAside_; }
  // Setter calls that failed to reach the disk since Open.
  int WriteFailures() const { return writeFailures_; }
  size_t Size() const { return values_.size(); }

 private:
  using Value = std::variant<int32_t, std::string>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  Preferences() = default;
  bool Store(std::string_view key, const Value& value);
  bool Exec(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
  void Close();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  Map values_;
  std::string path_;
  std::string movedAside_;
  bool persistent_ = false;
  int writeFailures_ = 0;

  friend struct PreferencesOpener;
};

}  // namespace engine

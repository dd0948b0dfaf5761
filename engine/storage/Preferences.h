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
#include <functional>
#include <optional>
#include <vector>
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

  // Opens or creates <profileDir>/prefs.sqlite (the folder is created). Never returns null.
  //
  // Only a store that is really damaged (SQLite reports it corrupt or not a database, or it
  // fails its integrity check) is moved aside to prefs.sqlite.corrupt-<UTC stamp> (with its
  // -wal and -shm files); every row that can still be read is copied into the fresh store.
  //
  // Any other failure (disk I/O error, full disk, a lock held by another process, a read-only
  // folder or file, something other than a regular file at the path) is taken as passing: the
  // store is left exactly as it is, its readable rows are loaded into a memory-only store for
  // this run (IsPersistent() false, UnsavedReason() says why) and the next launch tries again.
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

  // Runs `writes` as one transaction: either every setter inside reaches the disk or none does
  // (the memory copy is put back too). `writes` returns false to give up; the result is true
  // only when it returned true and the commit succeeded. Nested calls join the outer one.
  bool Transaction(const std::function<bool()>& writes);

  // Folds the write-ahead log into the store file and truncates it. Call on pause and quit.
  bool Checkpoint();

  bool IsPersistent() const { return persistent_; }
  const std::string& Path() const { return path_; }
  // Where a damaged store was moved at Open; empty when none was.
  const std::string& MovedAsidePath() const { return movedAside_; }
  // Rows copied out of the damaged store into the fresh one at Open.
  size_t SalvagedRows() const { return salvaged_; }
  // Why this run's values are not saved (empty while they are).
  const std::string& UnsavedReason() const { return unsavedReason_; }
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
  void RememberForUndo(std::string_view key);
  bool Exec(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
  void Close();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  Map values_;
  std::string path_;
  std::string movedAside_;
  std::string unsavedReason_;
  size_t salvaged_ = 0;
  bool persistent_ = false;
  int writeFailures_ = 0;
  // While a Transaction runs: each touched key's value before it (nullopt: it was absent).
  bool inTransaction_ = false;
  std::vector<std::pair<std::string, std::optional<Value>>> undo_;

  friend struct PreferencesOpener;
};

}  // namespace engine

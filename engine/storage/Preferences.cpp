#include "engine/storage/Preferences.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Runs one statement that may return rows; `firstText` gets column 0 of the first row.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstText) {
      const unsigned char* t = sqlite3_column_text(stmt, 0);
      *firstText = t ? reinterpret_cast<const char*>(t) : "";
    }
    first = false;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

// Opening is a friend helper so the class keeps a small private surface.
struct PreferencesOpener {
  // Opens `path` into `p` and loads every value; false with `why` on any problem, after
  // which the caller closes `p` and decides what to do with the file.
  static bool TryOpen(Preferences& p, const std::string& path, std::string* why) {
    int rc = sqlite3_open_v2(path.c_str(), &p.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto fail = [&](const char* step) {
      *why = fmt::format("{}: {} ({})", step, p.db_ ? sqlite3_errmsg(p.db_) : "out of memory", rc);
      return false;
    };
    if (rc != SQLITE_OK) return fail("open");
    sqlite3_extended_result_codes(p.db_, 1);
    sqlite3_busy_timeout(p.db_, 2000);

    std::string mode;
    if ((rc = Run(p.db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail("journal mode");
    if (path != ":memory:" && mode != "wal") {
      *why = fmt::format("journal mode is '{}', not wal", mode);
      return false;
    }
    if ((rc = Run(p.db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail("synchronous");
    std::string check;
    if ((rc = Run(p.db_, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail("integrity check");
    if (check != "ok") {
      *why = "integrity check: " + check;
      return false;
    }
    // No declared type on `value`: SQLite keeps each value as the kind it was bound with.
    if ((rc = Run(p.db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")) !=
        SQLITE_OK)
      return fail("create table");

    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
      rc = sqlite3_prepare_v3(p.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
      return rc == SQLITE_OK;
    };
    if (!prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 &p.upsert_) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", &p.delete_) || !prepare("DELETE FROM prefs", &p.deleteAll_))
      return fail("prepare");

    sqlite3_stmt* all = nullptr;
    if (!prepare("SELECT key, value FROM prefs", &all)) return fail("prepare load");
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
      const int type = sqlite3_column_type(all, 1);
      if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(all, 1);
        if (v >= INT32_MIN && v <= INT32_MAX) {
          p.values_.emplace(std::move(key), static_cast<int32_t>(v));
          continue;
        }
      } else if (type == SQLITE_TEXT) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        p.values_.emplace(std::move(key), std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(all, 1))));
        continue;
      }
      // Written by something else; reads give the default, and the row is left as it is.
      log::Warn("prefs: key '{}' holds a value of neither kind; reads will give the default", key);
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return fail("load");
    return true;
  }

  // An absent or empty file (a new store) or one that starts with SQLite's header.
  static bool HeaderLooksRight(const std::string& path, std::string* why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;  // absent; anything else is for sqlite3_open to report
    char head[100];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL, 16 bytes
    if (n == 0 || (n == sizeof head && std::memcmp(head, kMagic, sizeof kMagic) == 0)) return true;
    *why = "not an SQLite store (bad header)";
    return false;
  }

  // Renames the store and its -wal/-shm companions to <path>.corrupt-<stamp>[...]; the path
  // the store went to, or empty when it could not be moved.
  static std::string MoveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + UtcStamp();
    for (int n = 2; files::Exists(base) || files::Exists(base + "-wal"); ++n)
      base = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    if (files::Exists(path) && std::rename(path.c_str(), base.c_str()) != 0) {
      log::Error("prefs: cannot move the damaged store {} aside to {}", path, base);
      return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string from = path + suffix;
      if (files::Exists(from) && std::rename(from.c_str(), (base + suffix).c_str()) != 0)
        log::Error("prefs: cannot move {} aside", from);
    }
    return base;
  }

  static void OpenInMemory(Preferences& p) {
    p.Close();
    p.values_.clear();
    std::string why;
    if (!TryOpen(p, ":memory:", &why)) log::Error("prefs: even an in-memory store failed: {}", why);
    p.persistent_ = false;
    log::Error("prefs: values are kept in memory only for this run and will not be saved");
  }
};

std::unique_ptr<Preferences> Preferences::Open(const std::string& profileDir) {
  std::unique_ptr<Preferences> p(new Preferences);
  if (!files::CreateFolder(profileDir)) {
    log::Error("prefs: profile folder '{}' is not usable", profileDir);
    PreferencesOpener::OpenInMemory(*p);
    return p;
  }
  p->path_ = files::JoinPath(profileDir, kFileName);
  std::string why;
  // SQLite deletes a -wal it finds beside a file it cannot read as a store, so a foreign or
  // damaged header is caught here, before SQLite touches anything.
  const bool headerOk = PreferencesOpener::HeaderLooksRight(p->path_, &why);
  if (headerOk && PreferencesOpener::TryOpen(*p, p->path_, &why)) {
    p->persistent_ = true;
    log::Info("prefs: opened {} ({} values)", p->path_, p->values_.size());
    return p;
  }
  p->Close();
  p->values_.clear();
  log::Error("prefs: store {} is damaged or unreadable ({})", p->path_, why);
  if (!files::Exists(p->path_)) {
    // Nothing on disk to rescue, and it still cannot be made: the folder itself is the problem.
    PreferencesOpener::OpenInMemory(*p);
    return p;
  }
  p->movedAside_ = PreferencesOpener::MoveAside(p->path_);
  if (p->movedAside_.empty()) {
    PreferencesOpener::OpenInMemory(*p);  // never write over a store we could not keep
    return p;
  }
  log::Error("prefs: the damaged store was kept as {}; starting a fresh store", p->movedAside_);
  if (!PreferencesOpener::TryOpen(*p, p->path_, &why)) {
    log::Error("prefs: a fresh store could not be made either ({})", why);
    PreferencesOpener::OpenInMemory(*p);
    return p;
  }
  p->persistent_ = true;
  return p;
}

Preferences::~Preferences() { Close(); }

void Preferences::Close() {
  for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it != values_.end())
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::SetInt(std::string_view key, int value) { return Store(key, Value(static_cast<int32_t>(value))); }

bool Preferences::SetString(std::string_view key, std::string_view value) {
  return Store(key, Value(std::string(value)));
}

bool Preferences::Store(std::string_view key, const Value& value) {
  const auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return true;  // already on disk
  if (!upsert_) return false;
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(upsert_, 2, *i);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  if (!Exec(upsert_, "store", key)) return false;
  if (it != values_.end()) it->second = value;
  else values_.emplace(std::string(key), value);
  return true;
}

bool Preferences::DeleteKey(std::string_view key) {
  // Runs even for a key not in memory: a row of neither kind is only on disk.
  if (!delete_) return false;
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (!Exec(delete_, "delete", key)) return false;
  if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
  return true;
}

bool Preferences::DeleteAll() {
  if (!deleteAll_ || !Exec(deleteAll_, "delete all", "")) return false;
  values_.clear();
  return true;
}

bool Preferences::Exec(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  ++writeFailures_;
  log::Error("prefs: {} '{}' failed: {} ({}); keeping the last saved value", what, key, sqlite3_errmsg(db_), rc);
  // A failed autocommit statement rolls itself back; make sure no transaction is left open.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool Preferences::Checkpoint() {
  if (!db_ || !persistent_) return true;
  int logFrames = 0, done = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
  if (rc != SQLITE_OK) {
    log::Warn("prefs: checkpoint failed: {} ({})", sqlite3_errmsg(db_), rc);
    return false;
  }
  return true;
}

}  // namespace engine

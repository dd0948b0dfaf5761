#include "engine/storage/Preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// What an open attempt found, which decides what happens to the file.
enum class OpenResult {
  kOk,
  kDamaged,      // the bytes are bad: move the store aside and start again
  kUnavailable,  // the store may be fine but cannot be used now: leave it alone
};

// Only these say the file itself is bad; everything else (I/O, full disk, busy, locked,
// read-only, cannot open) can pass by the next launch.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite URIs take the path percent-encoded where it could be read as syntax.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) uri += fmt::format("%{:02X}", c);
    else uri += static_cast<char>(c);
  }
  return uri + "?" + query;
}

// A path that exists but is not a regular file (a FIFO, a device, a folder, a socket, or a
// link to one of those): opening it could block or write somewhere unexpected.
bool IsSpecial(const std::string& path, std::string* why) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;  // absent
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
    *why = fmt::format("{} is a link to nothing", path);
    return true;
  }
  if (S_ISREG(st.st_mode)) return false;
  *why = fmt::format("{} is not a regular file", path);
  return true;
}

}  // namespace

// Opening is a friend helper so the class keeps a small private surface.
struct PreferencesOpener {
  using Map = Preferences::Map;

  // Opens `path` into `p` and loads every value; on a problem says why and whether the file
  // looks damaged, after which the caller closes `p` and decides what to do with the file.
  static OpenResult TryOpen(Preferences& p, const std::string& path, std::string* why) {
    int rc = sqlite3_open_v2(path.c_str(), &p.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto fail = [&](const char* step) {
      *why = fmt::format("{}: {} ({})", step, p.db_ ? sqlite3_errmsg(p.db_) : "out of memory", rc);
      return IsDamage(rc) ? OpenResult::kDamaged : OpenResult::kUnavailable;
    };
    if (rc != SQLITE_OK) return fail("open");
    sqlite3_extended_result_codes(p.db_, 1);
    // Only another process can hold the lock (one game per profile); a write on the main thread
    // should not stall the frame for long waiting for it.
    sqlite3_busy_timeout(p.db_, 500);

    std::string mode;
    if ((rc = Run(p.db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail("journal mode");
    if (path != ":memory:" && mode != "wal") {
      *why = fmt::format("journal mode is '{}', not wal", mode);
      return OpenResult::kUnavailable;
    }
    // A file SQLite could only open for reading (read-only file or medium) takes no writes.
    if (sqlite3_db_readonly(p.db_, "main") == 1) {
      *why = "the store can only be read";
      return OpenResult::kUnavailable;
    }
    if ((rc = Run(p.db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail("synchronous");
    std::string check;
    if ((rc = Run(p.db_, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail("integrity check");
    if (check != "ok") {
      *why = "integrity check: " + check;
      return OpenResult::kDamaged;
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
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) TakeRow(all, p.values_);
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return fail("load");
    return OpenResult::kOk;
  }

  // Adds the row under `stmt` (key, value) to `out`; false for a value of neither kind.
  static bool TakeRow(sqlite3_stmt* stmt, Map& out) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const int type = sqlite3_column_type(stmt, 1);
    if (type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
      if (v >= INT32_MIN && v <= INT32_MAX) {
        out.insert_or_assign(std::move(key), static_cast<int32_t>(v));
        return true;
      }
    } else if (type == SQLITE_TEXT) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      out.insert_or_assign(std::move(key), std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
      return true;
    }
    // Written by something else; reads give the default, and the row is left as it is.
    log::Warn("prefs: key '{}' holds a value of neither kind; reads will give the default", key);
    return false;
  }

  // Every row that can be read from the store at `path`, without writing to it or its
  // companions. A damaged page stops a scan, so the keys are read upwards until the first
  // error and then downwards until the first error: only rows on bad pages are missed.
  static Map ReadRows(const std::string& path, std::string* why, bool mainFileOnly = false) {
    Map rows;
    sqlite3* db = nullptr;
    // mode=ro reads the -wal too; immutable is for a folder where even the -shm cannot be made
    // and for a store locked by another process (it reads the main file only, which a clean
    // quit has checkpointed).
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
      if (mainFileOnly && std::strcmp(query, "mode=ro") == 0) continue;
      const std::string uri = FileUri(path, query);
      int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        // Lets a store shorter than its header says (cut short) be read up to where it ends.
        Run(db, "PRAGMA writable_schema=ON");
        rc = Run(db, "SELECT count(*) FROM sqlite_schema");
      }
      if (rc == SQLITE_OK) break;
      *why = fmt::format("{} ({})", db ? sqlite3_errmsg(db) : "out of memory", rc);
      sqlite3_close_v2(db);
      db = nullptr;
    }
    if (!db) return rows;
    for (const char* sql :
         {"SELECT key, value FROM prefs ORDER BY key ASC", "SELECT key, value FROM prefs ORDER BY key DESC"}) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        break;  // no readable table at all
      }
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) TakeRow(stmt, rows);
      if (rc != SQLITE_DONE) *why = fmt::format("reading rows: {} ({})", sqlite3_errmsg(db), rc);
      sqlite3_finalize(stmt);
      if (rc == SQLITE_DONE) break;  // the whole table read in one go
    }
    sqlite3_close_v2(db);
    return rows;
  }

  enum class Header { kFine, kForeign, kUnreadable };
  // An absent or empty file (a new store) or one that starts with SQLite's header. Opened
  // without blocking, and only looked into when it is a regular file.
  static Header CheckHeader(const std::string& path, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno == ENOENT) return Header::kFine;
      *why = fmt::format("cannot read {}: {}", path, std::strerror(errno));
      return Header::kUnreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      *why = fmt::format("{} is not a regular file", path);
      return Header::kUnreadable;
    }
    char head[100];
    ssize_t n;
    do n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    const int err = errno;
    ::close(fd);
    if (n < 0) {
      *why = fmt::format("cannot read {}: {}", path, std::strerror(err));
      return Header::kUnreadable;
    }
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL, 16 bytes
    if (n == 0 || (n == sizeof head && std::memcmp(head, kMagic, sizeof kMagic) == 0)) return Header::kFine;
    *why = "not an SQLite store (bad header)";
    return Header::kForeign;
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

  // Writes `rows` into the open store `p` in one transaction; how many went in.
  static size_t Put(Preferences& p, const Map& rows) {
    if (rows.empty()) return 0;
    const bool ok = p.Transaction([&] {
      for (const auto& [key, value] : rows)
        if (!p.Store(key, value)) return false;
      return true;
    });
    return ok ? rows.size() : 0;
  }

  // This run keeps values in memory only, starting from `rows`; the file on disk is untouched.
  static void OpenInMemory(Preferences& p, std::string reason, const Map& rows = {}) {
    p.Close();
    p.values_.clear();
    std::string why;
    if (TryOpen(p, ":memory:", &why) != OpenResult::kOk) log::Error("prefs: even an in-memory store failed: {}", why);
    Put(p, rows);
    p.persistent_ = false;
    p.unsavedReason_ = std::move(reason);
    log::Error("prefs: values are kept in memory only for this run and will not be saved ({}); {} values loaded",
               p.unsavedReason_, p.values_.size());
  }
};

std::unique_ptr<Preferences> Preferences::Open(const std::string& profileDir) {
  using Opener = PreferencesOpener;
  std::unique_ptr<Preferences> p(new Preferences);
  if (!files::CreateFolder(profileDir)) {
    log::Error("prefs: profile folder '{}' is not usable", profileDir);
    Opener::OpenInMemory(*p, "the profile folder is not usable");
    return p;
  }
  p->path_ = files::JoinPath(profileDir, kFileName);
  std::string why;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (!IsSpecial(p->path_ + suffix, &why)) continue;
    log::Error("prefs: {}; the store is kept as it is and tried again next launch", why);
    std::string readWhy;
    const Map rows = *suffix && files::Exists(p->path_) && !IsSpecial(p->path_, &readWhy)
                         ? Opener::ReadRows(p->path_, &readWhy, true)
                         : Map{};
    Opener::OpenInMemory(*p, why, rows);
    return p;
  }
  // SQLite deletes a -wal it finds beside a file it cannot read as a store, so a foreign or
  // damaged header is caught here, before SQLite touches anything.
  const Opener::Header header = Opener::CheckHeader(p->path_, &why);
  OpenResult result = header == Opener::Header::kForeign     ? OpenResult::kDamaged
                      : header == Opener::Header::kUnreadable ? OpenResult::kUnavailable
                                                             : Opener::TryOpen(*p, p->path_, &why);
  if (result == OpenResult::kOk) {
    p->persistent_ = true;
    log::Info("prefs: opened {} ({} values)", p->path_, p->values_.size());
    return p;
  }
  p->Close();
  p->values_.clear();
  if (result == OpenResult::kUnavailable || !files::Exists(p->path_)) {
    // Nothing says the store is bad: keep it as it is for the next launch, and play on what
    // can be read from it.
    log::Error("prefs: store {} cannot be used right now ({}); it is kept as it is and tried again next launch",
               p->path_, why);
    std::string readWhy;
    const Map rows = files::Exists(p->path_) && header == Opener::Header::kFine ? Opener::ReadRows(p->path_, &readWhy)
                                                                                : Map{};
    if (!readWhy.empty()) log::Warn("prefs: reading the kept store: {}", readWhy);
    Opener::OpenInMemory(*p, why, rows);
    return p;
  }
  log::Error("prefs: store {} is damaged ({})", p->path_, why);
  p->movedAside_ = Opener::MoveAside(p->path_);
  std::string readWhy;
  const std::string damaged = p->movedAside_.empty() ? p->path_ : p->movedAside_;
  const Map rows = header == Opener::Header::kFine ? Opener::ReadRows(damaged, &readWhy) : Map{};
  log::Warn("prefs: {} rows could still be read from the damaged store{}{}", rows.size(), readWhy.empty() ? "" : ": ",
            readWhy);
  if (p->movedAside_.empty()) {
    Opener::OpenInMemory(*p, "a damaged store could not be moved aside", rows);  // never write over it
    return p;
  }
  log::Error("prefs: the damaged store was kept as {}; starting a fresh store", p->movedAside_);
  if (Opener::TryOpen(*p, p->path_, &why) != OpenResult::kOk) {
    log::Error("prefs: a fresh store could not be made either ({})", why);
    Opener::OpenInMemory(*p, "no fresh store could be made", rows);
    return p;
  }
  p->persistent_ = true;
  p->salvaged_ = Opener::Put(*p, rows);
  if (p->salvaged_ != rows.size())
    log::Error("prefs: only {} of {} rescued rows reached the fresh store", p->salvaged_, rows.size());
  else if (!rows.empty())
    log::Info("prefs: {} rows rescued into the fresh store", rows.size());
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
  RememberForUndo(key);
  if (it != values_.end()) it->second = value;
  else values_.emplace(std::string(key), value);
  return true;
}

bool Preferences::DeleteKey(std::string_view key) {
  // Runs even for a key not in memory: a row of neither kind is only on disk.
  if (!delete_) return false;
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (!Exec(delete_, "delete", key)) return false;
  RememberForUndo(key);
  if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
  return true;
}

bool Preferences::DeleteAll() {
  if (!deleteAll_ || !Exec(deleteAll_, "delete all", "")) return false;
  for (const auto& kv : values_) RememberForUndo(kv.first);
  values_.clear();
  return true;
}

bool Preferences::Exec(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  if (inTransaction_ && sqlite3_get_autocommit(db_)) {
    // The transaction was already rolled back by an earlier failure: a write now would be
    // committed on its own.
    sqlite3_clear_bindings(stmt);
    return false;
  }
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

void Preferences::RememberForUndo(std::string_view key) {
  if (!inTransaction_) return;
  const auto it = values_.find(key);
  undo_.emplace_back(std::string(key), it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
}

bool Preferences::Transaction(const std::function<bool()>& writes) {
  if (inTransaction_) return writes();
  if (!db_) return false;
  if (const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    ++writeFailures_;
    log::Error("prefs: cannot start a transaction: {} ({}); nothing was stored", sqlite3_errmsg(db_), rc);
    return false;
  }
  inTransaction_ = true;
  undo_.clear();
  bool ok = false;
  try {
    ok = writes();
  } catch (...) {
    ok = false;
    log::Error("prefs: a transaction's writes threw; nothing was stored");
  }
  inTransaction_ = false;
  // A failed statement inside may already have rolled the transaction back.
  const bool open = !sqlite3_get_autocommit(db_);
  if (ok && open) {
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      undo_.clear();
      return true;
    }
    ++writeFailures_;
    log::Error("prefs: commit failed: {} ({}); nothing of it was stored", sqlite3_errmsg(db_), rc);
  }
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // Newest first, so a key touched twice ends at its value from before the transaction.
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    if (it->second) values_.insert_or_assign(it->first, *it->second);
    else if (const auto found = values_.find(it->first); found != values_.end()) values_.erase(found);
  }
  undo_.clear();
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

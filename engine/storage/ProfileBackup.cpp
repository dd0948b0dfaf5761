/*
 * Packs a player's profile into a single SQLite file and puts such a file back. An export copies
 * the live store with SQLite's online backup, adds the files of the backed-up folders and a table
 * of counts and checksums, then reads the result back before giving it the target name. An import
 * runs that same check, builds the new store and files in a staging folder inside the profile, and
 * swaps them in by renames that are undone in reverse when one fails. Helpers report trouble
 * through a `why` string, which the public functions turn into the message of a refused Result.
 */
#include "engine/storage/ProfileBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Crc32.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"

namespace engine::backup {
namespace {

namespace fs = std::filesystem;

// A backup bigger than this is not one of ours (a profile holds a store and small pictures).
constexpr int64_t kMaxBackupBytes = int64_t{2} << 30;

// The stamp is 16 characters long and resolves to one second, so two calls within a second give
// the same text. ImportProfile clears a staging folder of that name and numbers its aside folder
// to cope with this.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// SQLite would read a raw '?' or '#' as the end of the path and '%' as an escape, so these,
// blanks, control bytes and non-ASCII bytes are written as %XX. With the query "mode=ro", the path
// "a b#1" becomes "file:a%20b%231?mode=ro".
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) uri += fmt::format("%{:02X}", c);
    else uri += static_cast<char>(c);
  }
  return uri + "?" + query;
}

// Closes the database when it goes out of scope.
struct Db {
  // A failed sqlite3_open_v2 usually still hands back a handle, which holds the error text and
  // must be closed too. It is null when SQLite could not allocate one, and closing null does
  // nothing.
  sqlite3* db = nullptr;
  ~Db() { sqlite3_close_v2(db); }
  const char* Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// Declare a Stmt after the Db it belongs to: destructors run in reverse order, so the statement is
// finalized before its database closes.
struct Stmt {
  sqlite3_stmt* stmt = nullptr;
  ~Stmt() { sqlite3_finalize(stmt); }
};

// Runs one or more statements and drops any rows they return. `why` is written only on failure.
bool Exec(sqlite3* db, const char* sql, std::string* why) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  *why = err ? err : sqlite3_errmsg(db);
  sqlite3_free(err);
  return false;
}

// Gives the first column of the first row as text. No row, or a NULL, is not a failure: `out`
// becomes empty and the result is true, so callers must treat an empty string as "not there".
bool FirstText(sqlite3* db, const char* sql, std::string* out, std::string* why) {
  Stmt s;
  if (sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr) != SQLITE_OK) {
    *why = sqlite3_errmsg(db);
    return false;
  }
  const int rc = sqlite3_step(s.stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    *why = sqlite3_errmsg(db);
    return false;
  }
  const unsigned char* t = rc == SQLITE_ROW ? sqlite3_column_text(s.stmt, 0) : nullptr;
  *out = t ? reinterpret_cast<const char*>(t) : "";
  return true;
}

// Flushes a file's contents, or a folder's entries, to disk. The folder case is what makes a
// rename inside it last through a power loss. Folders cannot be opened for writing, hence the two
// sets of flags.
bool SyncPath(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// A bare file name has an empty parent, which could not be opened or created, so it is given as
// the current folder.
std::string ParentOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// A relative path of plain names under one of the backed-up folders: nothing in a backup may
// reach outside the profile (no "..", no absolute path, no empty or dot component).
bool IsSafeFilePath(std::string_view path) {
  if (path.empty() || path.size() > 512 || path.front() == '/') return false;
  size_t start = 0;
  bool first = true;
  // The `<=` matters: for "folder/" the last round starts at the end of the path and finds an
  // empty part, which is refused. For "folder/a.png" the second part ends at path.size(), start
  // moves one past it and the loop stops.
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (const unsigned char c : part)
      if (c < 0x20 || c == 0x7f || c == '\\') return false;
    if (first) {
      bool known = false;
      for (const char* folder : kBackedUpFolders) known = known || part == folder;
      if (!known || slash == path.size()) return false;  // a folder of ours, then a name in it
      first = false;
    }
    start = slash + 1;
  }
  return true;
}

// One running checksum over every row of the store, in key order, so a changed value is caught
// even where the database's own structure is intact.
class RowsDigest {
 public:
  // Each row becomes key, NUL, type digit, value text, NUL. SQLite's type codes are 1 for integer
  // and 3 for text, so the number 5 and the string "5" under one key give different bytes ("15"
  // against "35") and different checksums.
  void Add(std::string_view key, int type, std::string_view valueText) {
    text_.append(key);
    text_ += '\0';
    text_ += static_cast<char>('0' + type);
    text_.append(valueText);
    text_ += '\0';
  }
  // The rows are gathered in memory and the CRC is worked out over all of them at each call, so
  // the order of the Add calls is part of the result.
  uint32_t Value() const { return Crc32(reinterpret_cast<const uint8_t*>(text_.data()), text_.size()); }

 private:
  std::string text_;
};

// Walks the store's rows in key order; false (with `why`) on a row the store would not take.
bool ReadRows(sqlite3* db, const std::function<void(sqlite3_stmt*)>& row, RowsDigest* digest, size_t* count,
              std::string* why) {
  // The fixed key order makes the digest repeatable: export and check must feed the same rows in
  // the same sequence. `count` is added to rather than reset, so callers start it at 0.
  Stmt s;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &s.stmt, nullptr) != SQLITE_OK) {
    *why = fmt::format("no store table ({})", sqlite3_errmsg(db));
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(s.stmt, 0) != SQLITE_TEXT) {
      *why = "a key that is not text";
      return false;
    }
    const std::string_view key(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)),
                               static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
    // The type is read before the value is fetched as text, because SQLite leaves the reported
    // type undefined once a column has been converted.
    const int type = sqlite3_column_type(s.stmt, 1);
    if (type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s.stmt, 1);
      // Integers in SQLite have 64 bits while the preference store holds 32-bit ones, so
      // 2147483648 is refused rather than cut down.
      if (v < INT32_MIN || v > INT32_MAX) {
        *why = fmt::format("key '{}' holds a number out of range", key);
        return false;
      }
    } else if (type != SQLITE_TEXT) {
      *why = fmt::format("key '{}' holds a value of neither kind", key);
      return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1)),
                                static_cast<size_t>(sqlite3_column_bytes(s.stmt, 1)));
    digest->Add(key, type, text);
    ++*count;
    // The callback sees only rows that passed the checks above. Passing nullptr gives an empty
    // function, which is how a caller asks for just the digest and count.
    if (row) row(s.stmt);
  }
  if (rc != SQLITE_DONE) {
    *why = fmt::format("reading the store: {}", sqlite3_errmsg(db));
    return false;
  }
  return true;
}

// Every regular file under the backed-up folders, as profile-relative paths (links and special
// files are left out: a backup holds bytes, never where a link points).
std::vector<std::string> FilesToBackUp(const std::string& profileDir) {
  std::vector<std::string> out;
  for (const char* folder : kBackedUpFolders) {
    const fs::path root = fs::path(profileDir) / folder;
    std::error_code ec;
    // symlink_status looks at the folder entry itself, so a backed-up folder that is really a link
    // is skipped, as is one that does not exist.
    if (!fs::is_directory(fs::symlink_status(root, ec))) continue;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      out.push_back(fs::relative(it->path(), profileDir, ec).generic_string());
    }
  }
  // Directory iteration has no fixed order; sorting makes the order in which files are stored
  // predictable.
  std::sort(out.begin(), out.end());
  return out;
}

// Builds the failure result and logs it. Here `ok` is left at its default; the public functions
// set it to true only at their very end.
Result Refuse(std::string message) {
  Result r;
  r.message = std::move(message);
  log::Warn("{}", r.message);
  return r;
}

// What the backup says about itself in backup_info, to be compared with what is actually counted
// in it.
struct Checked {
  int64_t rows = -1, files = -1;
  uint32_t rowsCrc = 0;
};

// The whole check of an opened backup; the message says what is wrong.
bool CheckOpened(sqlite3* db, const std::string& source, Checked* info, Result* result, std::string* why) {
  std::string check;
  if (!FirstText(db, "PRAGMA integrity_check", &check, why)) return false;
  if (check != "ok") {
    *why = "integrity check: " + check;
    return false;
  }
  std::string format, version, rows, files, crc;
  // A database without a backup_info table makes the query itself fail. That is treated like a
  // wrong format name, since any other SQLite file would look this way.
  if (!FirstText(db, "SELECT value FROM backup_info WHERE key = 'format'", &format, why) || format != kFormatName) {
    *why = "foreign";
    return false;
  }
  if (!FirstText(db, "SELECT value FROM backup_info WHERE key = 'version'", &version, why)) return false;
  // Only an exact match passes, so a change of kFormatVersion makes backups written with the
  // former number unreadable unless this test is widened.
  if (version != std::to_string(kFormatVersion)) {
    *why = fmt::format("format version {} (this Pastelia reads {})", version, kFormatVersion);
    return false;
  }
  if (!FirstText(db, "SELECT value FROM backup_info WHERE key = 'rows'", &rows, why) ||
      !FirstText(db, "SELECT value FROM backup_info WHERE key = 'files'", &files, why) ||
      !FirstText(db, "SELECT value FROM backup_info WHERE key = 'rows_crc'", &crc, why))
    return false;
  // A missing entry arrives as an empty string, on which stoll and stoul throw, so absent and
  // garbled counts end up in the same refusal.
  try {
    info->rows = std::stoll(rows);
    info->files = std::stoll(files);
    info->rowsCrc = static_cast<uint32_t>(std::stoul(crc));
  } catch (...) {
    *why = "its counts are unreadable";
    return false;
  }

  RowsDigest digest;
  size_t count = 0;
  if (!ReadRows(db, nullptr, &digest, &count, why)) return false;
  // Both tests are needed: the count gives the message its numbers, while the checksum catches a
  // store with the right number of rows but an altered key, type or value.
  if (static_cast<int64_t>(count) != info->rows || digest.Value() != info->rowsCrc) {
    *why = fmt::format("its store holds {} rows that do not match the {} it was made with", count, info->rows);
    return false;
  }
  result->rows = count;

  Stmt s;
  if (sqlite3_prepare_v2(db, "SELECT path, size, crc, bytes FROM backup_files", -1, &s.stmt, nullptr) != SQLITE_OK) {
    *why = fmt::format("no file table ({})", sqlite3_errmsg(db));
    return false;
  }
  size_t nFiles = 0;
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    const std::string path(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
    if (!IsSafeFilePath(path) || path.find('\0') != std::string::npos) {
      *why = fmt::format("it names a file outside the profile's own folders ('{}')", path);
      return false;
    }
    // The blob is fetched before its length, so that the length is that of the blob just returned.
    // The recorded size is compared first, and the CRC is computed only when it agrees.
    const void* bytes = sqlite3_column_blob(s.stmt, 3);
    const int n = sqlite3_column_bytes(s.stmt, 3);
    const uint32_t want = static_cast<uint32_t>(sqlite3_column_int64(s.stmt, 2));
    if (sqlite3_column_int64(s.stmt, 1) != n ||
        Crc32(static_cast<const uint8_t*>(bytes), static_cast<size_t>(n)) != want) {
      *why = fmt::format("the file '{}' in it is damaged", path);
      return false;
    }
    ++nFiles;
  }
  if (rc != SQLITE_DONE) {
    *why = fmt::format("reading its files: {}", sqlite3_errmsg(db));
    return false;
  }
  // The loop proves each file present is intact; only this count reveals one whose row is gone
  // altogether.
  if (static_cast<int64_t>(nFiles) != info->files) {
    *why = fmt::format("it holds {} files, not the {} it was made with", nFiles, info->files);
    return false;
  }
  result->files = nFiles;
  (void)source;
  return true;
}

// Opens a backup for reading without making any companion file beside it.
bool OpenBackup(const std::string& source, Db* db, std::string* why) {
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) {
    *why = errno == ENOENT ? "missing" : std::strerror(errno);
    return false;
  }
  // For a link, this second call overwrites `st` with the target's details, so the type and size
  // tests below judge the file the link leads to.
  if (S_ISLNK(st.st_mode) && ::stat(source.c_str(), &st) != 0) {
    *why = "a link to nothing";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    return false;
  }
  if (st.st_size > kMaxBackupBytes) {
    *why = "foreign";
    return false;
  }
  {
    // O_NONBLOCK keeps the open from hanging if the path has meanwhile become a pipe with no
    // writer.
    const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    char head[16] = {};
    const ssize_t n = fd >= 0 ? ::pread(fd, head, sizeof head, 0) : -1;
    if (fd >= 0) ::close(fd);
    if (n < 0) {
      *why = std::strerror(errno);
      return false;
    }
    // The 15 visible characters plus the literal's closing NUL make up the 16-byte header that
    // starts every SQLite 3 database. A shorter file, including an empty one, counts as foreign.
    if (n != sizeof head || std::memcmp(head, "SQLite format 3", 16) != 0) {
      *why = "foreign";
      return false;
    }
  }
  // With immutable=1 SQLite takes no locks and ignores any -wal or journal beside the file. That
  // works only for a backup that is complete in itself, which the export sees to by switching its
  // journal mode.
  const std::string uri = FileUri(source, "mode=ro&immutable=1");
  if (sqlite3_open_v2(uri.c_str(), &db->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    *why = db->Error();
    return false;
  }
  return true;
}

// Compares `why` with the exact words set by OpenBackup and CheckOpened, so they must be changed
// together.
std::string Explain(const std::string& source, const std::string& why) {
  if (why == "missing") return fmt::format("There is no backup at {}; nothing was changed.", source);
  if (why == "foreign")
    return fmt::format("{} is not a Pastelia profile backup; nothing was changed.", source);
  return fmt::format("The backup {} cannot be used ({}); nothing was changed.", source, why);
}

// Renames with the error said; the caller undoes what it had done.
bool Move(const std::string& from, const std::string& to, std::string* why) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  *why = fmt::format("moving {} to {}: {}", from, to, std::strerror(errno));
  return false;
}

}  // namespace

// Everything is written to a temporary file that takes the target's name only after it has been
// synced and checked, so a failed export leaves an earlier backup at that path as it was.
Result ExportProfile(const std::string& profileDir, const std::string& target) {
  const std::string store = files::JoinPath(profileDir, Preferences::kFileName);
  struct stat st {};
  if (::stat(store.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return Refuse(fmt::format("There is no saved game in {} to export.", profileDir));
  // lstat does not follow links, so a link at the target is refused instead of being replaced by
  // the final rename. A target that does not exist yet is fine.
  if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return Refuse(fmt::format("{} is not a regular file; the backup was not written.", target));

  // The temporary file sits beside the target so that the final rename stays within one folder,
  // and the process id keeps two exporting processes off each other's file.
  const std::string part = fmt::format("{}.part-{}", target, ::getpid());
  ::unlink(part.c_str());
  std::string why;
  // `why` is captured by reference and read at the time of the call, so it must be set before
  // failed() is called.
  auto failed = [&](const std::string& step) {
    ::unlink(part.c_str());
    return Refuse(fmt::format("The backup could not be written to {} ({}: {}).", target, step, why));
  };

  Result result;
  {
    Db src, dst;
    // Unlike OpenBackup this does not ask for immutable=1: the store may be in use, so its locks
    // and write-ahead log have to be respected.
    if (sqlite3_open_v2(FileUri(store, "mode=ro").c_str(), &src.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      why = src.Error();
      return failed("opening the store");
    }
    sqlite3_busy_timeout(src.db, 2000);
    if (sqlite3_open_v2(part.c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      why = dst.Error();
      return failed("creating the file");
    }
    // The online backup copies a consistent picture of the store while a running game may go
    // on writing; a step that meets its write lock waits a little and goes on.
    sqlite3_backup* copy = sqlite3_backup_init(dst.db, "main", src.db, "main");
    if (!copy) {
      why = dst.Error();
      return failed("starting the copy");
    }
    int rc;
    int waits = 0;
    // Each step copies up to 64 pages; SQLITE_OK means more remain and SQLITE_DONE ends the loop.
    // The waits are counted over the whole copy, not per step: after 500 sleeps of 10 ms, about 5
    // seconds, the next busy answer breaks out with rc still holding the error.
    while ((rc = sqlite3_backup_step(copy, 64)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      if (rc != SQLITE_OK) {
        if (++waits > 500) break;
        sqlite3_sleep(10);
      }
    }
    // Needed on failure as well, since it releases the backup object and its hold on both
    // databases.
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
      why = sqlite3_errstr(rc);
      return failed("copying the store");
    }

    RowsDigest digest;
    size_t rows = 0;
    // The copy inherits the store's WAL mode. Leaving that mode keeps all later writes in the one
    // file, and it has to happen before the BEGIN below, as SQLite cannot leave WAL inside a
    // transaction. Rows are counted in the copy, not in the live store, which may have moved on.
    if (!Exec(dst.db, "PRAGMA journal_mode=DELETE", &why) ||
        !ReadRows(dst.db, nullptr, &digest, &rows, &why))
      return failed("reading the copy");
    // The transaction opened here is committed by the last statement that fills backup_info, so
    // tables, files and counts become part of the file together.
    if (!Exec(dst.db,
              "BEGIN;"
              "CREATE TABLE backup_info(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
              "CREATE TABLE backup_files(path TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL, "
              "crc INTEGER NOT NULL, bytes BLOB NOT NULL);",
              &why))
      return failed("adding the tables");

    Stmt insertFile;
    sqlite3_prepare_v2(dst.db, "INSERT INTO backup_files(path, size, crc, bytes) VALUES(?1, ?2, ?3, ?4)", -1,
                       &insertFile.stmt, nullptr);
    size_t nFiles = 0;
    for (const std::string& rel : FilesToBackUp(profileDir)) {
      // A name the check would refuse, such as one with a backslash, is left out and not counted;
      // storing it would make the read-back below reject the whole backup.
      if (!IsSafeFilePath(rel)) continue;
      auto bytes = files::ReadFile(files::JoinPath(profileDir, rel));
      if (!bytes) {
        why = "cannot read " + rel;
        return failed("reading the profile's files");
      }
      const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
      // A stepped statement must be reset before it takes new bindings; on the first round this
      // has no effect.
      sqlite3_reset(insertFile.stmt);
      sqlite3_bind_text(insertFile.stmt, 1, rel.data(), static_cast<int>(rel.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insertFile.stmt, 2, static_cast<sqlite3_int64>(bytes->size()));
      sqlite3_bind_int64(insertFile.stmt, 3, crc);
      sqlite3_bind_blob(insertFile.stmt, 4, bytes->data(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
      if (sqlite3_step(insertFile.stmt) != SQLITE_DONE) {
        why = dst.Error();
        return failed("storing " + rel);
      }
      ++nFiles;
    }
    // The numbers are quoted and so stored as text, which is how CheckOpened reads them back.
    const std::string info = fmt::format(
        "INSERT INTO backup_info(key, value) VALUES('format', '{}'), ('version', '{}'), ('rows', '{}'), "
        "('files', '{}'), ('rows_crc', '{}'), ('made', '{}'); COMMIT;",
        kFormatName, kFormatVersion, rows, nFiles, digest.Value(), UtcStamp());
    if (!Exec(dst.db, info.c_str(), &why)) return failed("finishing");
    result.rows = rows;
    result.files = nFiles;
  }
  // Both databases were closed at the end of the block above, so the sync covers the finished
  // file. It comes before the rename so that the target name is not given to data still waiting to
  // be written.
  if (!SyncPath(part, false)) {
    why = std::strerror(errno);
    return failed("syncing");
  }
  {
    // What was written is read back through the import's own check before it takes the name.
    Db db;
    Checked info;
    Result readBack;
    if (!OpenBackup(part, &db, &why) || !CheckOpened(db.db, part, &info, &readBack, &why))
      return failed("checking the written file");
  }
  if (::rename(part.c_str(), target.c_str()) != 0) {
    why = std::strerror(errno);
    return failed("naming the file");
  }
  SyncPath(ParentOf(target), true);
  result.ok = true;
  result.message = fmt::format("Exported {} values and {} files from {} to {}.", result.rows, result.files,
                               profileDir, target);
  log::Info("{}", result.message);
  return result;
}

// Opens the backup read-only and touches no profile, so it can be used on its own as well as being
// ImportProfile's first step.
Result CheckBackup(const std::string& source) {
  Db db;
  Checked info;
  Result result;
  std::string why;
  if (!OpenBackup(source, &db, &why) || !CheckOpened(db.db, source, &info, &result, &why))
    return Refuse(Explain(source, why));
  result.ok = true;
  result.message = fmt::format("{} holds {} values and {} files.", source, result.rows, result.files);
  return result;
}

// Works in two phases. Until the first Move, all new data goes into the staging folder and failing
// means just deleting it; from then on a failure must call undo() before failed().
Result ImportProfile(const std::string& profileDir, const std::string& source) {
  Result checked = CheckBackup(source);
  if (!checked.ok) return checked;
  if (!files::CreateFolder(profileDir))
    return Refuse(fmt::format("The profile folder {} cannot be made; nothing was changed.", profileDir));

  const std::string stamp = UtcStamp();
  const std::string staging = files::JoinPath(profileDir, ".import-" + stamp);
  std::error_code ec;
  fs::remove_all(staging, ec);
  std::string why;
  // Deletes the staging folder, so backup folders already moved into place have to be moved back
  // into it first. The closing words of its message count on that order.
  auto failed = [&](const std::string& step) {
    fs::remove_all(staging, ec);
    return Refuse(fmt::format("The backup {} was not imported ({}: {}); nothing was changed.", source, step, why));
  };
  if (!files::CreateFolder(staging)) {
    why = "cannot make " + staging;
    return failed("preparing");
  }

  // The new store and files are made in full beside the profile before anything is moved.
  const std::string newStore = files::JoinPath(staging, Preferences::kFileName);
  {
    Db src, dst;
    if (!OpenBackup(source, &src, &why)) return failed("opening the backup");
    if (sqlite3_open_v2(newStore.c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      why = dst.Error();
      return failed("making the store");
    }
    // The store is rebuilt from its rows instead of copying the backup file, so the backup's own
    // tables stay out of it. The value column has no declared type on purpose: SQLite then keeps
    // the string "5" as text and the number 5 as an integer.
    if (!Exec(dst.db,
              "BEGIN; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;", &why))
      return failed("making the store");
    Stmt insert;
    sqlite3_prepare_v2(dst.db, "INSERT INTO prefs(key, value) VALUES(?1, ?2)", -1, &insert.stmt, nullptr);
    bool rowsOk = true;
    RowsDigest digest;
    size_t count = 0;
    const bool read = ReadRows(
        src.db,
        [&](sqlite3_stmt* row) {
          sqlite3_reset(insert.stmt);
          sqlite3_bind_value(insert.stmt, 1, sqlite3_column_value(row, 0));
          sqlite3_bind_value(insert.stmt, 2, sqlite3_column_value(row, 1));
          // Once an insert fails, rowsOk stays false and the remaining rows are read without being
          // inserted.
          rowsOk = rowsOk && sqlite3_step(insert.stmt) == SQLITE_DONE;
        },
        &digest, &count, &why);
    if (!read || !rowsOk) {
      // ReadRows fills `why` only for its own failures; if it is still empty, the trouble was an
      // insert, so the new store's error is taken.
      if (why.empty()) why = dst.Error();
      return failed("copying the values");
    }
    if (!Exec(dst.db, "COMMIT", &why)) return failed("writing the store");

    Stmt s;
    sqlite3_prepare_v2(src.db, "SELECT path, bytes FROM backup_files", -1, &s.stmt, nullptr);
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
      const std::string rel(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
      // Joining `rel` as it stands relies on CheckBackup having passed each path through
      // IsSafeFilePath.
      const std::string path = files::JoinPath(staging, rel);
      const std::string_view bytes(static_cast<const char*>(sqlite3_column_blob(s.stmt, 1)),
                                   static_cast<size_t>(sqlite3_column_bytes(s.stmt, 1)));
      if (!files::CreateFolder(ParentOf(path)) || !files::WriteFileAtomic(path, bytes)) {
        why = "cannot write " + rel;
        return failed("writing the files");
      }
    }
  }
  if (!SyncPath(newStore, false)) {
    why = std::strerror(errno);
    return failed("syncing the store");
  }

  // The current store is folded into one file first, so it moves aside whole.
  const std::string store = files::JoinPath(profileDir, Preferences::kFileName);
  struct stat st {};
  // lstat counts whatever has the store's name, even a link; only a regular file is then opened to
  // fold in its log.
  const bool hadStore = ::lstat(store.c_str(), &st) == 0;
  if (hadStore && S_ISREG(st.st_mode)) {
    Db old;
    if (sqlite3_open_v2(store.c_str(), &old.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      std::string ignored;
      // The outcome is ignored because a failure need not stop the import: -wal and -shm files
      // still present are moved along with the old store further down.
      Exec(old.db, "PRAGMA wal_checkpoint(TRUNCATE)", &ignored);
    }
  }

  bool anythingToKeep = hadStore;
  for (const char* folder : kBackedUpFolders)
    anythingToKeep = anythingToKeep || ::lstat(files::JoinPath(profileDir, folder).c_str(), &st) == 0;
  std::string aside = files::JoinPath(profileDir, "aside-" + stamp);
  // A second import within the same second finds aside-<stamp> taken and uses aside-<stamp>-2,
  // then -3 and so on.
  for (int n = 2; files::Exists(aside); ++n) aside = files::JoinPath(profileDir, fmt::format("aside-{}-{}", stamp, n));
  if (anythingToKeep && !files::CreateFolder(aside)) {
    why = "cannot make " + aside;
    return failed("keeping the current profile aside");
  }

  // Folders first, the store last: the store's rename is the moment the import takes effect.
  std::vector<std::pair<std::string, std::string>> done;  // moves to undo, newest last
  // The reverse order is essential. For a folder, the old one went aside and then the new one took
  // its place, so the new one must go back to staging before the old one can return to its name.
  auto undo = [&] {
    for (auto it = done.rbegin(); it != done.rend(); ++it) ::rename(it->second.c_str(), it->first.c_str());
  };
  for (const char* folder : kBackedUpFolders) {
    const std::string current = files::JoinPath(profileDir, folder);
    const std::string incoming = files::JoinPath(staging, folder);
    // The current folder goes aside even if the backup has nothing for it, so that afterwards the
    // profile holds the backup's files and not a mix of both.
    if (::lstat(current.c_str(), &st) == 0) {
      if (!Move(current, files::JoinPath(aside, folder), &why)) {
        undo();
        return failed("keeping the current profile aside");
      }
      // Recorded only after the move succeeded, so undo() handles just the renames that really
      // happened.
      done.emplace_back(current, files::JoinPath(aside, folder));
    }
    if (files::Exists(incoming)) {
      if (!Move(incoming, current, &why)) {
        undo();
        return failed("putting the backup's files in place");
      }
      done.emplace_back(incoming, current);
    }
  }
  if (hadStore) {
    // A hard link keeps the old store aside while the rename below replaces it in one step.
    if (::link(store.c_str(), files::JoinPath(aside, Preferences::kFileName).c_str()) != 0) {
      why = std::strerror(errno);
      undo();
      return failed("keeping the current store aside");
    }
    // SQLite finds these files by the database's name plus the suffix, so they must not stay
    // beside the new store, and they have to keep matching the old one in its new place.
    for (const char* companion : {"-wal", "-shm"}) {
      const std::string from = store + companion;
      if (::lstat(from.c_str(), &st) == 0) ::rename(from.c_str(), (files::JoinPath(aside, Preferences::kFileName) + companion).c_str());
    }
  }
  if (!Move(newStore, store, &why)) {
    undo();
    return failed("putting the backup's store in place");
  }
  fs::remove_all(staging, ec);
  // The folder entries are flushed last, the kept copy before the profile. The import has already
  // taken effect here, so a failed sync does not turn it into a refusal.
  if (anythingToKeep) SyncPath(aside, true);
  SyncPath(profileDir, true);

  // The row and file counts come from the check at the start; `asideDir` stays empty when there
  // was no earlier profile to keep.
  Result result = checked;
  result.ok = true;
  result.asideDir = anythingToKeep ? aside : std::string();
  result.message = anythingToKeep
                       ? fmt::format("Imported {} values and {} files from {}; the previous profile is kept in {}.",
                                     result.rows, result.files, source, aside)
                       : fmt::format("Imported {} values and {} files from {}.", result.rows, result.files, source);
  log::Info("{}", result.message);
  return result;
}

}  // namespace engine::backup

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <variant>

#include "TestSupport.h"
#include "engine/storage/Preferences.h"

namespace engine {
namespace {

using testsupport::LogRecorder;
using testsupport::ReadRaw;
using testsupport::TempDir;
using testsupport::WriteRaw;

std::string RawIntegrity(const std::string& path, bool checkpointOnClose = true) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  if (!checkpointOnClose) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::string result = "no row";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  else
    result = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result;
}

// Each row starts from an empty store, runs its steps, and is read back both from the open
// store and from a reopened one, so the memory copy and the file cannot drift apart.
TEST(Preferences, DefaultsKindsAndDeletesReadTheSameBeforeAndAfterReopen) {
  struct Row {
    const char* name;
    std::function<void(Preferences&)> steps;
    std::string key;
    int wantInt;  // read with default 7
    std::string wantString;  // read with default "d"
    bool wantHas;
  };
  const std::string nul("a\0b \xC3\xA9", 6);
  const std::vector<Row> rows = {
      {"missing key", [](Preferences&) {}, "k", 7, "d", false},
      {"int", [](Preferences& p) { p.SetInt("k", 5); }, "k", 5, "d", true},
      {"numeric string is not an int", [](Preferences& p) { p.SetString("k", "5"); }, "k", 7, "5", true},
      {"int replaced by string", [](Preferences& p) { p.SetInt("k", 1), p.SetString("k", "s"); }, "k", 7, "s", true},
      {"string replaced by int", [](Preferences& p) { p.SetString("k", "s"), p.SetInt("k", 42); }, "k", 42, "d", true},
      {"int range ends", [](Preferences& p) { p.SetInt("lo", INT_MIN), p.SetInt("k", INT_MAX); }, "k", INT_MAX, "d", true},
      {"negative int", [](Preferences& p) { p.SetInt("k", -1); }, "k", -1, "d", true},
      {"empty string is a value", [](Preferences& p) { p.SetString("k", ""); }, "k", 7, "", true},
      {"bytes kept exactly", [&](Preferences& p) { p.SetString("k", nul); }, "k", 7, nul, true},
      {"empty key", [](Preferences& p) { p.SetInt("", 3); }, "", 3, "d", true},
      {"deleted key", [](Preferences& p) { p.SetInt("k", 5), p.DeleteKey("k"); }, "k", 7, "d", false},
      {"delete of another key", [](Preferences& p) { p.SetInt("k", 5), p.DeleteKey("k2"); }, "k", 5, "d", true},
      {"delete all", [](Preferences& p) { p.SetInt("k", 5), p.SetString("t", "x"), p.DeleteAll(); }, "k", 7, "d", false},
      {"set again after delete", [](Preferences& p) { p.SetInt("k", 5), p.DeleteKey("k"), p.SetInt("k", 5); }, "k", 5,
       "d", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "open store" : "reopened");
      auto prefs = Preferences::Open(dir.path());
      ASSERT_TRUE(prefs->IsPersistent());
      if (pass == 0) row.steps(*prefs);
      EXPECT_EQ(prefs->GetInt(row.key, 7), row.wantInt);
      EXPECT_EQ(prefs->GetString(row.key, "d"), row.wantString);
      EXPECT_EQ(prefs->HasKey(row.key), row.wantHas);
      EXPECT_EQ(prefs->WriteFailures(), 0);
    }
  }
}

TEST(Preferences, ValuesSurviveCheckpointAndTheStoreIsWal) {
  TempDir dir;
  {
    auto prefs = Preferences::Open(dir.path());
    for (int i = 0; i < 300; ++i) prefs->SetInt("n" + std::to_string(i), i * 3);
    prefs->SetString("name", "You");
    EXPECT_TRUE(prefs->Checkpoint());
    EXPECT_EQ(std::filesystem::file_size(dir / "prefs.sqlite-wal"), 0u) << "a checkpoint truncates the log";
    prefs->SetInt("n5", -5);  // lands in the log after the checkpoint
  }
  EXPECT_EQ(RawIntegrity(dir / "prefs.sqlite"), "ok");
  auto prefs = Preferences::Open(dir.path());
  EXPECT_EQ(prefs->Size(), 301u);
  EXPECT_EQ(prefs->GetInt("n299", 0), 897);
  EXPECT_EQ(prefs->GetInt("n5", 0), -5);
  EXPECT_EQ(prefs->GetString("name", ""), "You");
}

// A setter that cannot reach the disk (here: a file-size limit, as a full disk behaves)
// returns false, leaves the last saved value readable, and later setters work again.
TEST(Preferences, AFailedWriteKeepsTheLastSavedValue) {
  TempDir dir;
  {
    auto prefs = Preferences::Open(dir.path());
    prefs->SetString("big", "old");
    prefs->Checkpoint();
  }
  const auto dbSize = std::filesystem::file_size(dir / "prefs.sqlite");
  EXPECT_EXIT(
      {
        auto prefs = Preferences::Open(dir.path());
        prefs->Checkpoint();
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        rlimit tight = lim;
        tight.rlim_cur = dbSize + 8192;
        setrlimit(RLIMIT_FSIZE, &tight);
        if (prefs->SetString("big", std::string(256 * 1024, 'n'))) _exit(10);
        if (prefs->GetString("big", "") != "old") _exit(11);
        if (prefs->WriteFailures() != 1) _exit(12);
        setrlimit(RLIMIT_FSIZE, &lim);
        if (!prefs->SetInt("after", 1)) _exit(13);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  auto prefs = Preferences::Open(dir.path());
  EXPECT_EQ(prefs->GetString("big", ""), "old");
  EXPECT_EQ(prefs->GetInt("after", 0), 1);
  EXPECT_EQ(RawIntegrity(dir / "prefs.sqlite"), "ok");
}

// Damaged stores are moved aside with their bytes intact and replaced by a fresh store;
// stores SQLite can read are kept as they are.
TEST(Preferences, DamagedStoresAreMovedAsideNeverLost) {
  std::mt19937 rng(1234);
  auto garbage = [&](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
  };
  auto realStore = [](const std::string& d) {
    auto p = Preferences::Open(d);
    for (int i = 0; i < 400; ++i) p->SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
    p->SetInt("keep", 9);
  };
  struct Row {
    const char* name;
    std::function<void(const std::string& dir)> damage;
    bool movedAside;
    int keepAfter;  // GetInt("keep", -1) on the store that opens
  };
  const std::vector<Row> rows = {
      {"garbage bytes with garbage -wal and -shm",
       [&](const std::string& d) {
         WriteRaw(d + "/prefs.sqlite", garbage(5000));
         WriteRaw(d + "/prefs.sqlite-wal", garbage(3000));
         WriteRaw(d + "/prefs.sqlite-shm", garbage(100));
       },
       true, -1},
      {"a real store with a page overwritten",
       [&](const std::string& d) {
         realStore(d);
         std::string bytes = ReadRaw(d + "/prefs.sqlite");
         const std::string junk = garbage(4096);
         bytes.replace(4096 * 3, 4096, junk);
         WriteRaw(d + "/prefs.sqlite", bytes);
       },
       true, 9},  // "keep" is not on the overwritten page, so it is rescued,
      {"a real store cut short",
       [&](const std::string& d) {
         realStore(d);
         std::string bytes = ReadRaw(d + "/prefs.sqlite");
         WriteRaw(d + "/prefs.sqlite", bytes.substr(0, bytes.size() / 2));
       },
       true, 9},  // the first half is rescued, and "keep" sorts first,
      {"an empty file is an empty store", [](const std::string& d) { WriteRaw(d + "/prefs.sqlite", ""); }, false, -1},
      {"a garbage -wal beside a good store is ignored",
       [&](const std::string& d) {
         realStore(d);
         WriteRaw(d + "/prefs.sqlite-wal", garbage(8192));
       },
       false, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    row.damage(dir.path());
    const std::string before = ReadRaw(dir / "prefs.sqlite");
    const std::string walBefore = ReadRaw(dir / "prefs.sqlite-wal");
    LogRecorder logs;
    auto prefs = Preferences::Open(dir.path());
    ASSERT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(prefs->GetInt("keep", -1), row.keepAfter);
    if (!row.movedAside) {
      EXPECT_TRUE(prefs->MovedAsidePath().empty());
      continue;
    }
    const std::string aside = prefs->MovedAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.find(dir / "prefs.sqlite.corrupt-"), 0u) << aside;
    EXPECT_TRUE(ReadRaw(aside) == before) << "the aside file holds the old bytes";
    if (!walBefore.empty()) {
      EXPECT_TRUE(ReadRaw(aside + "-wal") == walBefore);
    }
    EXPECT_TRUE(logs.Has(log::Level::Error, aside));
    // Only what could still be read is in the fresh store (rescue itself is tested below).
    EXPECT_EQ(prefs->Size(), prefs->SalvagedRows());
    EXPECT_TRUE(prefs->SetInt("fresh", 1));

    // A second damaged store in the same second gets its own name.
    prefs.reset();
    WriteRaw(dir / "prefs.sqlite", "second damaged store, not an SQLite file at all.......................");
    auto again = Preferences::Open(dir.path());
    ASSERT_FALSE(again->MovedAsidePath().empty());
    EXPECT_NE(again->MovedAsidePath(), aside);
    EXPECT_TRUE(ReadRaw(aside) == before) << "the first aside file is not overwritten";
    EXPECT_EQ(ReadRaw(again->MovedAsidePath()).substr(0, 6), "second");
  }
}

using Rows = std::map<std::string, std::variant<int, std::string>>;

// A closed store of `n` rows, strings and ints mixed; closing folds the log into the file.
Rows FillStore(const std::string& dir, int n) {
  Rows rows;
  auto p = Preferences::Open(dir);
  for (int i = 0; i < n; ++i) {
    const std::string key = "key" + std::to_string(1000 + i);
    if (i % 2) rows[key] = i * 7;
    else rows[key] = std::string(100, char('a' + i % 26)) + std::to_string(i);
    if (i % 2) p->SetInt(key, i * 7);
    else p->SetString(key, std::get<std::string>(rows[key]));
  }
  return rows;
}

// How many of `want` read back from `p` with their value; any row read wrong counts as a failure.
size_t CountMatching(const Preferences& p, const Rows& want) {
  size_t n = 0;
  for (const auto& [key, value] : want) {
    if (!p.HasKey(key)) continue;
    const bool same = std::holds_alternative<int>(value) ? p.GetInt(key, INT_MIN) == std::get<int>(value)
                                                         : p.GetString(key, "<missing>") == std::get<std::string>(value);
    EXPECT_TRUE(same) << key << " was read back with another value";
    n += same;
  }
  return n;
}

std::vector<std::string> AsideFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path().string());
  return out;
}

// Runs `body` in a forked child and gives its exit code (128 + signal when it was killed).
// A watchdog alarm ends a child that blocks, so a hang shows up as a failure, not a stuck run.
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(60);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Tests may run as root, for whom permission bits mean nothing: a child drops to this user.
constexpr uid_t kNobody = 65534;
bool BecomeNobody() { return setgid(kNobody) == 0 && setuid(kNobody) == 0; }

// A store that only cannot be used right now (a lock held by another process, a full disk, a
// read-only folder or file, something other than a file in its place) stays where it is with
// every byte, the run plays on its rows from memory, and the next launch uses it again.
TEST(Preferences, TemporaryErrorsLeaveTheStoreInPlace) {
  struct Row {
    const char* name;
    std::function<void(const std::string& dir)> prepare;  // as root, before the child
    std::function<bool()> inChild;                        // false: the child could not set up
    bool rowsReadable;                                    // the run sees the stored rows
  };
  const std::vector<Row> rows = {
      {"a full disk (file-size limit)", nullptr,
       [] {
         signal(SIGXFSZ, SIG_IGN);
         rlimit tight{0, RLIM_INFINITY};
         return setrlimit(RLIMIT_FSIZE, &tight) == 0;
       },
       true},
      {"a read-only folder, the store file writable",
       [](const std::string& d) {
         chmod(d.c_str(), 0755);
         chown((d + "/prefs.sqlite").c_str(), kNobody, kNobody);
       },
       BecomeNobody, true},
      {"a read-only folder and store file", [](const std::string& d) { chmod(d.c_str(), 0755); }, BecomeNobody, true},
      {"a read-only store file in a writable folder",
       [](const std::string& d) {
         chmod(d.c_str(), 0755);
         chown(d.c_str(), kNobody, kNobody);
       },
       BecomeNobody, true},
      {"a folder in place of the log", [](const std::string& d) { mkdir((d + "/prefs.sqlite-wal").c_str(), 0755); },
       nullptr, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const Rows stored = FillStore(dir.path(), 200);
    const std::string before = ReadRaw(dir / "prefs.sqlite");
    if (row.prepare) row.prepare(dir.path());
    const int code = InChild([&] {
      if (row.inChild && !row.inChild()) return 20;
      LogRecorder logs;
      auto p = Preferences::Open(dir.path());
      if (p->IsPersistent()) return 21;
      if (p->UnsavedReason().empty()) return 22;
      if (!p->MovedAsidePath().empty()) return 23;
      if (row.rowsReadable && p->Size() != stored.size()) return 24;
      if (!logs.Has(log::Level::Error, "kept as it is")) return 25;
      // The run goes on from memory.
      if (!p->SetInt("key1001", -1) || p->GetInt("key1001", 0) != -1) return 26;
      return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
    EXPECT_TRUE(ReadRaw(dir / "prefs.sqlite") == before) << "the store's bytes are untouched";
    std::filesystem::remove_all(dir / "prefs.sqlite-wal");
    chown(dir.path().c_str(), 0, 0);
    auto again = Preferences::Open(dir.path());
    EXPECT_TRUE(again->IsPersistent()) << "the next launch uses the store again";
    EXPECT_EQ(CountMatching(*again, stored), stored.size());
  }
}

TEST(Preferences, AStoreLockedByAnotherProcessIsKeptAndReadFromMemory) {
  TempDir dir;
  const Rows stored = FillStore(dir.path(), 200);
  const std::string before = ReadRaw(dir / "prefs.sqlite");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const int code = InChild([&] {
    auto p = Preferences::Open(dir.path());
    if (p->IsPersistent() || !p->MovedAsidePath().empty()) return 21;
    if (p->UnsavedReason().find("locked") == std::string::npos) return 22;
    return p->Size() == stored.size() ? 0 : 24;
  });
  EXPECT_EQ(code, 0);
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_TRUE(AsideFiles(dir.path()).empty());
  EXPECT_TRUE(ReadRaw(dir / "prefs.sqlite") == before);
  auto again = Preferences::Open(dir.path());
  EXPECT_TRUE(again->IsPersistent());
  EXPECT_EQ(CountMatching(*again, stored), stored.size());
}

// A FIFO (or any special file) where the store or its companions belong never blocks the
// start: it is left alone and the run keeps values in memory.
TEST(Preferences, SpecialFilesInPlaceOfTheStoreNeverBlock) {
  for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / name).c_str(), 0644), 0);
    const int code = InChild([&] {
      LogRecorder logs;
      auto p = Preferences::Open(dir.path());
      if (p->IsPersistent() || !p->MovedAsidePath().empty()) return 21;
      if (!logs.Has(log::Level::Error, "not a regular file")) return 22;
      return p->SetInt("k", 1) ? 0 : 23;
    });
    EXPECT_EQ(code, 0) << "a child killed by its alarm (142) was blocked on the FIFO";
    struct stat st {};
    ASSERT_EQ(lstat((dir / name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
  }
}

// A damaged store is moved aside, and every row that still reads is copied into the fresh one.
TEST(Preferences, ReadableRowsOfADamagedStoreAreRescued) {
  TempDir dir;
  const Rows stored = FillStore(dir.path(), 600);
  std::string bytes = ReadRaw(dir / "prefs.sqlite");
  const size_t pages = bytes.size() / 4096;
  ASSERT_GE(pages, 6u);
  std::mt19937 rng(99);
  std::string junk(4096, '\0');
  for (char& c : junk) c = static_cast<char>(rng());
  bytes.replace(4096 * (pages / 2), 4096, junk);  // one page in the middle of the table
  WriteRaw(dir / "prefs.sqlite", bytes);
  size_t rescued = 0;
  {
    LogRecorder logs;
    auto p = Preferences::Open(dir.path());
    ASSERT_TRUE(p->IsPersistent());
    ASSERT_FALSE(p->MovedAsidePath().empty());
    EXPECT_TRUE(ReadRaw(p->MovedAsidePath()) == bytes);
    rescued = p->SalvagedRows();
    EXPECT_EQ(p->Size(), rescued);
    EXPECT_GE(rescued, stored.size() * 3 / 4) << "only the rows of the one bad page may be missing";
    EXPECT_LT(rescued, stored.size()) << "the damage was meant to cost a few rows";
    EXPECT_EQ(CountMatching(*p, stored), rescued);
    EXPECT_TRUE(logs.Has(log::Level::Info, "rescued"));
  }
  EXPECT_EQ(RawIntegrity(dir / "prefs.sqlite"), "ok");
  auto again = Preferences::Open(dir.path());
  EXPECT_TRUE(again->MovedAsidePath().empty());
  EXPECT_EQ(CountMatching(*again, stored), rescued);
}

// A transaction stores all of its writes or none, on disk and in memory alike.
TEST(Preferences, ATransactionStoresAllOrNothing) {
  TempDir dir;
  {
    auto p = Preferences::Open(dir.path());
    p->SetInt("money", 1000);
    p->SetInt("item", 0);
    p->Checkpoint();
  }
  const auto dbSize = std::filesystem::file_size(dir / "prefs.sqlite");
  struct Row {
    const char* name;
    bool fullDisk;
    bool giveUp;
    bool wantStored;
  };
  for (const Row& row : std::vector<Row>{{"writes that give up", false, true, false},
                                         {"a write that fails on a full disk", true, false, false},
                                         {"writes that succeed", false, false, true}}) {
    SCOPED_TRACE(row.name);
    const int code = InChild([&] {
      auto p = Preferences::Open(dir.path());
      p->Checkpoint();
      if (row.fullDisk) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit tight{dbSize + 8192, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &tight);
      }
      const bool ok = p->Transaction([&] {
        if (!p->SetInt("money", 700) || !p->SetInt("money", 600)) return false;
        if (!p->SetString("big", std::string(row.fullDisk ? 256 * 1024 : 10, 'n'))) return false;
        if (!p->SetInt("item", 1)) return false;
        return !row.giveUp;
      });
      if (ok != row.wantStored) return 30;
      const bool inMemory = p->GetInt("money", 0) == 600 && p->GetInt("item", 0) == 1 && p->HasKey("big");
      const bool untouched = p->GetInt("money", 0) == 1000 && p->GetInt("item", 0) == 0 && !p->HasKey("big");
      if (row.wantStored ? !inMemory : !untouched) return 31;
      return 0;
    });
    EXPECT_EQ(code, 0);
    auto p = Preferences::Open(dir.path());
    EXPECT_EQ(p->GetInt("money", 0), row.wantStored ? 600 : 1000);
    EXPECT_EQ(p->GetInt("item", 0), row.wantStored ? 1 : 0);
    EXPECT_EQ(p->HasKey("big"), row.wantStored);
  }
}

TEST(Preferences, AnUnusableFolderGivesAMemoryOnlyStore) {
  TempDir dir;
  WriteRaw(dir / "file", "x");
  LogRecorder logs;
  auto prefs = Preferences::Open(dir / "file/profile");  // a folder inside a plain file
  ASSERT_NE(prefs, nullptr);
  EXPECT_FALSE(prefs->IsPersistent());
  EXPECT_TRUE(prefs->SetInt("k", 2));
  EXPECT_EQ(prefs->GetInt("k", 0), 2);
  EXPECT_TRUE(logs.Has(log::Level::Error, "memory only"));
}

// A child process writes in a loop and reports each setter that returned through a pipe;
// it is killed with SIGKILL at a random moment. After every kill all reported writes must be
// in the store (the one write in flight may or may not be), and the store must be sound.
TEST(Preferences, EveryReturnedWriteSurvivesSigkill) {
  TempDir dir;
  using Value = std::variant<int, std::string>;
  auto keyOf = [](uint32_t i) { return i % 3 == 0 ? "s" + std::to_string(i % 7) : "k" + std::to_string(i % 11); };
  auto valueOf = [](uint32_t i) -> Value {
    if (i % 3 == 0) return "v" + std::to_string(i) + std::string(i % 200, 'x');
    return static_cast<int>(i);
  };
  std::map<std::string, Value> expected;
  std::mt19937 rng(77);
  uint32_t done = 0;  // writes reported so far, over all rounds
  const int kRounds = 10;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      auto prefs = Preferences::Open(dir.path());
      for (uint32_t i = done + 1;; ++i) {
        const Value v = valueOf(i);
        const bool ok = std::holds_alternative<int>(v) ? prefs->SetInt(keyOf(i), std::get<int>(v))
                                                       : prefs->SetString(keyOf(i), std::get<std::string>(v));
        const uint32_t report = ok ? i : 0;
        if (write(fds[1], &report, sizeof report) != sizeof report || !ok) _exit(3);
      }
    }
    close(fds[1]);
    auto readReport = [&](uint32_t* out) {
      size_t got = 0;
      while (got < sizeof *out) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(out) + got, sizeof *out - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
      }
      return true;
    };
    auto account = [&](uint32_t report) {
      ASSERT_EQ(report, done + 1) << "a setter failed in the child, or reports came out of order";
      done = report;
      expected[keyOf(done)] = valueOf(done);
    };
    uint32_t report = 0;
    ASSERT_TRUE(readReport(&report)) << "the child died before its first write";
    account(report);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
    while (readReport(&report)) account(report);
    close(fds[0]);

    // Check on odd rounds only, so even rounds' children also recover a killed writer's log.
    if (round % 2 == 0) continue;
    ASSERT_EQ(RawIntegrity(dir / "prefs.sqlite", false), "ok");
    auto prefs = Preferences::Open(dir.path());
    EXPECT_TRUE(prefs->MovedAsidePath().empty());
    const uint32_t inFlight = done + 1;
    for (const auto& [key, want] : expected) {
      // A key's kind never changes in this test, so read it as the kind the model holds.
      const Value got = std::holds_alternative<int>(want) ? Value(prefs->GetInt(key, INT_MIN))
                                                          : Value(prefs->GetString(key, "<missing>"));
      const bool ok = got == want || (key == keyOf(inFlight) && got == valueOf(inFlight));
      EXPECT_TRUE(ok) << key << " lost its last reported write";
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(done, static_cast<uint32_t>(kRounds));
}

}  // namespace
}  // namespace engine

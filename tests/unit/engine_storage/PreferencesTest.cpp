#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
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
       true, -1},
      {"a real store cut short",
       [&](const std::string& d) {
         realStore(d);
         std::string bytes = ReadRaw(d + "/prefs.sqlite");
         WriteRaw(d + "/prefs.sqlite", bytes.substr(0, bytes.size() / 2));
       },
       true, -1},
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
    EXPECT_EQ(prefs->Size(), 0u);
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

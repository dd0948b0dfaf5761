/*
 * Tests exporting a profile directory to a single backup file and importing it into another
 * directory. MakeProfile fills a scratch directory, and Snapshot turns a directory into a map, so
 * that two profiles, or one profile before and after a call, can be compared with a single
 * equality. The broken backups start from the bytes of one good export, which a case then damages,
 * often through Sql. A refused import has to leave the current profile's snapshot as it was.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>

#include "TestSupport.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/ProfileBackup.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadRaw;
using testsupport::TempDir;
using testsupport::WriteRaw;

// The byte-flip case looks for this text in the raw backup file, so it has to appear there
// unbroken and be distinctive enough that the first match is the thumbnail.
const std::string kThumb = "THUMBNAIL-BYTES-0123456789-abcdefghijklmnopqrstuvwxyz";

// A profile with a few values of both kinds and two thumbnails (one in a sub-folder).
void MakeProfile(const std::string& dir, const std::string& money = "1500") {
  auto prefs = Preferences::Open(dir);
  ASSERT_TRUE(prefs->IsPersistent());
  ASSERT_TRUE(prefs->SetInt("KEY_MONEY", std::stoi(money)));
  ASSERT_TRUE(prefs->SetInt("KEY_HEART", -7));
  ASSERT_TRUE(prefs->SetString("KEY_OUTFIT", "Hair/BASE,Dress/Blue,\xC3\xA9t\xC3\xA9"));
  fs::create_directories(dir + "/Thumbnails/sub");
  WriteRaw(dir + "/Thumbnails/screenshot_1.png", kThumb);
  // The explicit length keeps the leading zero byte, which a plain C string would take as its end.
  WriteRaw(dir + "/Thumbnails/sub/screenshot_2.png", std::string("\0\x01\x02binary", 9));
}

// Everything an import may change, as bytes: the store's values and every file under the
// backed-up folders.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  {
    auto prefs = Preferences::Open(dir);
    for (const char* k : {"KEY_MONEY", "KEY_HEART"}) out[std::string("int:") + k] = std::to_string(prefs->GetInt(k, 0));
    out["str:KEY_OUTFIT"] = prefs->GetString("KEY_OUTFIT", "");
    // The total catches rows the three reads above do not ask for, such as a key left over from a
    // replaced profile.
    out["rows"] = std::to_string(prefs->Size());
  }
  std::error_code ec;
  // Files are keyed by their path relative to dir, for example Thumbnails/sub/screenshot_2.png, so
  // snapshots of different directories can be equal. Without the folder the map holds the store's
  // values alone.
  if (fs::exists(dir + "/Thumbnails"))
    for (auto& e : fs::recursive_directory_iterator(dir + "/Thumbnails", ec))
      if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = ReadRaw(e.path().string());
  return out;
}

bool HasAside(const std::string& dir) {
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("aside-", 0) == 0) return true;
  return false;
}

// Runs one or more statements separated by semicolons. sqlite3_open creates a missing file, which
// the case with another program's database relies on after removing the backup.
void Sql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

TEST(ProfileBackup, ARoundTripBringsBackEveryValueAndFileAndKeepsTheReplacedProfileAside) {
  TempDir from, to, out;
  MakeProfile(from.path());
  const std::string file = out / "backup.pastelia";
  const backup::Result exported = backup::ExportProfile(from.path(), file);
  ASSERT_TRUE(exported.ok) << exported.message;
  EXPECT_EQ(exported.rows, 3u);
  EXPECT_EQ(exported.files, 2u);
  EXPECT_FALSE(fs::exists(file + ".part-" + std::to_string(getpid()))) << "no partial file is left";

  MakeProfile(to.path(), "3");  // the profile being replaced
  // This file is in the old profile but not in the backup, so the snapshots below match only if
  // the import replaces the folder and does not merge into it.
  WriteRaw(to / "Thumbnails/screenshot_9.png", "old look");
  const auto before = Snapshot(to.path());
  const backup::Result imported = backup::ImportProfile(to.path(), file);
  ASSERT_TRUE(imported.ok) << imported.message;
  EXPECT_EQ(Snapshot(to.path()), Snapshot(from.path()));
  ASSERT_FALSE(imported.asideDir.empty());
  EXPECT_EQ(Snapshot(imported.asideDir), before) << "the replaced profile is whole in " << imported.asideDir;
  for (auto& e : fs::directory_iterator(to.path()))
    EXPECT_NE(e.path().filename().string().rfind(".import-", 0), 0u) << "staging left behind: " << e.path();
}

TEST(ProfileBackup, AnExportWhileTheGameHoldsTheStoreOpenTakesEveryCommittedValue) {
  TempDir dir, out;
  MakeProfile(dir.path());
  auto running = Preferences::Open(dir.path());  // the game, still running, values in its WAL
  // The export has to pick up 4242 while this handle stays open; getting 1500 would mean it missed
  // the latest commit.
  ASSERT_TRUE(running->SetInt("KEY_MONEY", 4242));
  const std::string file = out / "live.pastelia";
  ASSERT_TRUE(backup::ExportProfile(dir.path(), file).ok);
  // A later write must not reach the finished backup, so the import below still yields 4242.
  ASSERT_TRUE(running->SetInt("KEY_MONEY", 1));  // and it goes on writing afterwards
  TempDir fresh;
  ASSERT_TRUE(backup::ImportProfile(fresh.path(), file).ok);
  EXPECT_EQ(Preferences::Open(fresh.path())->GetInt("KEY_MONEY", 0), 4242);
  EXPECT_FALSE(HasAside(fresh.path())) << "nothing to keep aside in an empty profile";
}

TEST(ProfileBackup, ADamagedOrForeignFileIsRefusedWithTheCurrentProfileUntouched) {
  TempDir src, out;
  MakeProfile(src.path());
  const std::string good = out / "good.pastelia";
  ASSERT_TRUE(backup::ExportProfile(src.path(), good).ok);
  const std::string goodBytes = ReadRaw(good);

  struct Case {
    const char* name;
    std::function<void(const std::string& file)> damage;
    const char* saying;  // part of the refusal
  };
  // The SQL edits leave a readable database, so those refusals have to come from checks on the
  // content, not from SQLite failing to open the file. The count in "not the 2" is the two
  // thumbnails of MakeProfile.
  const Case cases[] = {
      {"missing", [](const std::string& f) { fs::remove(f); }, "no backup"},
      {"a folder", [](const std::string& f) { fs::remove(f); fs::create_directory(f); }, "not a regular file"},
      {"text", [](const std::string& f) { WriteRaw(f, "hello, not a database"); }, "not a Pastelia profile backup"},
      {"empty", [](const std::string& f) { WriteRaw(f, ""); }, "not a Pastelia profile backup"},
      {"cut short", [&](const std::string& f) { WriteRaw(f, goodBytes.substr(0, goodBytes.size() / 2)); }, "cannot be used"},
      {"a thumbnail's byte flipped",
       [&](const std::string& f) {
         std::string b = goodBytes;
         const size_t at = b.find(kThumb);
         ASSERT_NE(at, std::string::npos);
         // Index 20 of kThumb is the character 4, so 0x34 becomes 0x14. The file keeps its length,
         // and only the thumbnail's content differs.
         b[at + 20] ^= 0x20;
         WriteRaw(f, b);
       },
       "screenshot_1.png' in it is damaged"},
      {"a value changed", [](const std::string& f) { Sql(f, "UPDATE prefs SET value = 999999 WHERE key = 'KEY_MONEY'"); },
       "do not match"},
      {"a row added", [](const std::string& f) { Sql(f, "INSERT INTO prefs VALUES('KEY_EXTRA', 1)"); }, "do not match"},
      {"a value of neither kind", [](const std::string& f) { Sql(f, "UPDATE prefs SET value = x'00' WHERE key = 'KEY_HEART'"); },
       "neither kind"},
      {"a file reaching outside",
       [](const std::string& f) {
         // The path starts with an allowed folder and then climbs two levels, ending beside the
         // profile directory, so looking at the first component is not enough.
         Sql(f, "UPDATE backup_files SET path = 'Thumbnails/../../evil' WHERE path = 'Thumbnails/screenshot_1.png'");
       },
       "outside the profile"},
      {"an absolute file path",
       [](const std::string& f) { Sql(f, "UPDATE backup_files SET path = '/tmp/evil' WHERE path LIKE '%screenshot_1%'"); },
       "outside the profile"},
      {"a file outside the backed-up folders",
       [](const std::string& f) { Sql(f, "UPDATE backup_files SET path = 'prefs.sqlite' WHERE path LIKE '%screenshot_1%'"); },
       "outside the profile"},
      {"a file dropped", [](const std::string& f) { Sql(f, "DELETE FROM backup_files WHERE path LIKE '%screenshot_1%'"); },
       "not the 2"},
      {"a newer format", [](const std::string& f) { Sql(f, "UPDATE backup_info SET value = '2' WHERE key = 'version'"); },
       "format version 2"},
      {"another program's database", [](const std::string& f) { fs::remove(f); Sql(f, "CREATE TABLE t(x); INSERT INTO t VALUES(1)"); },
       "not a Pastelia profile backup"},
      {"a bare store", [&](const std::string& f) { fs::remove(f); fs::copy_file(src / "prefs.sqlite", f); },
       "not a Pastelia profile backup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir current;
    // 77 differs from the 1500 in the backup, so a partly applied import would show in the
    // snapshot.
    MakeProfile(current.path(), "77");
    const auto before = Snapshot(current.path());
    const std::string file = out / "case.pastelia";
    std::error_code ec;
    fs::remove_all(file, ec);
    WriteRaw(file, goodBytes);
    c.damage(file);
    EXPECT_FALSE(backup::CheckBackup(file).ok);
    const backup::Result r = backup::ImportProfile(current.path(), file);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(c.saying), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("nothing was changed"), std::string::npos) << r.message;
    EXPECT_EQ(Snapshot(current.path()), before);
    EXPECT_FALSE(HasAside(current.path()));
    // The folder case leaves a directory at this path, which the next case could not write its
    // file over.
    fs::remove_all(file, ec);
  }
}

TEST(ProfileBackup, AnExportIsRefusedWithoutAStoreOrOntoAFolderAndLeavesNoFileBehind) {
  TempDir empty, dir, out;
  EXPECT_FALSE(backup::ExportProfile(empty.path(), out / "a.pastelia").ok);
  EXPECT_FALSE(fs::exists(out / "a.pastelia"));
  MakeProfile(dir.path());
  fs::create_directory(out / "folder");
  const backup::Result r = backup::ExportProfile(dir.path(), out / "folder");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("not a regular file"), std::string::npos) << r.message;
  EXPECT_TRUE(fs::is_directory(out / "folder"));
  // The one entry left is the folder itself, so neither refused export left a finished or partial
  // file in this directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace engine

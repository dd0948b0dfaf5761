// The packaged data folder: path rules, joins and reads.
#include <gtest/gtest.h>

#include "AssetsTestUtil.h"
#include "engine/assets/DataFolder.h"
#include "engine/core/Crc32.h"

#include <cstdio>

namespace engine {
namespace {

using testutil::LogCapture;
using testutil::ScratchDir;

// Checks how the data folder judges, joins and reads paths. The path rules and joins are tables
// over static functions that need no files; the read and checksum tests write scratch folders and
// go through a DataFolder. Refusals and failed reads give an empty result and a log line, so a
// LogCapture has to exist before the call it watches. The checksum list is read when the
// DataFolder is constructed, so that test starts its capture first.
TEST(DataFolder, PathSafetyTable) {
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"Background/HOME_BG.jpg", true},
      {"Avatars/3.png", true},
      {"./Sounds/Tap.ogg", true},
      {"dots..in/name..png", true},  // ".." only counts as a whole component
      {"", false},
      {"/etc/passwd", false},
      {"\\server\\share", false},
      {"C:/Windows/win.ini", false},
      {"../secret.txt", false},
      {"Background/../../secret.txt", false},
      {"Background/..", false},
      {"a\\..\\..\\b", false},
      {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DataFolder::IsSafeRelative(c.path), c.safe) << "'" << c.path << "'";
}

TEST(DataFolder, JoinTable) {
  // One slash ends up between the parts whether the base, the path or neither brings it,
  // backslashes become slashes, and an empty side adds no slash. Join accepts a leading slash that
  // IsSafeRelative refuses, so it does not replace that check.
  struct Case {
    const char* base;
    const char* rel;
    const char* joined;
  } cases[] = {
      {"data", "Avatars/3.png", "data/Avatars/3.png"},
      {"data/", "Avatars/3.png", "data/Avatars/3.png"},
      {"data", "/Avatars/3.png", "data/Avatars/3.png"},
      {"data", "Avatars\\3.png", "data/Avatars/3.png"},
      {"", "a.txt", "a.txt"},
      {"data", "", "data"},
  };
  for (const Case& c : cases) EXPECT_EQ(DataFolder::Join(c.base, c.rel), c.joined) << c.base << " + " << c.rel;
}

TEST(DataFolder, ReadsInsideAndRefusesEscapesWithALogLine) {
  ScratchDir outside;
  outside.Write("secret.txt", "do not read");
  ScratchDir dir;
  dir.Write("Text/hello.txt", "hello\nworld");
  std::filesystem::create_directories(dir.path / "Folder");
  // The root is given with a trailing slash to show that reads work with it.
  DataFolder data(dir.str() + "/");

  EXPECT_EQ(data.ReadText("Text/hello.txt").value_or(""), "hello\nworld");
  // "hello", a newline and "world" make 5 + 1 + 5 = 11 bytes.
  EXPECT_EQ(data.ReadBytes("Text/hello.txt").value_or(std::vector<uint8_t>{}).size(), 11u);
  EXPECT_TRUE(data.Exists("Text/hello.txt"));
  EXPECT_FALSE(data.Exists("Folder")) << "a folder is not a file";
  EXPECT_FALSE(data.Exists("Text/missing.txt"));

  // Both scratch folders sit side by side in the temp folder, so this path leads to a real file:
  // the read fails because it is refused, not because nothing is there.
  const std::string escape = "../" + outside.path.filename().string() + "/secret.txt";
  LogCapture logs;
  EXPECT_FALSE(data.ReadText(escape));
  EXPECT_FALSE(data.ReadText(outside.str() + "/secret.txt"));
  EXPECT_FALSE(data.Exists(escape));
  EXPECT_FALSE(data.Resolve(escape));
  // One line for each of the four calls above, so Exists and Resolve report a refused path just as
  // the reads do.
  EXPECT_EQ(logs.lines.size(), 4u);
  EXPECT_TRUE(logs.Has("refused path"));

  logs.lines.clear();
  EXPECT_FALSE(data.ReadText("Text/missing.txt"));
  EXPECT_TRUE(logs.Has("cannot read")) << "a missing file is logged";
}

TEST(DataFolder, AFileItsChecksumListNamesIsReadOnlyWhenItsBytesMatch) {
  ScratchDir dir;
  const std::string bytes = "a picture with no checksum of its own";
  dir.Write("Background/a.jpg", bytes);
  dir.Write("Background/b.jpg", bytes);
  dir.Write("Background/c.jpg", bytes);
  const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // Eight hex digits and the terminating null.
  char good[9], other[9];
  std::snprintf(good, sizeof good, "%08x", crc);
  // Flipping one bit gives a well-formed checksum that is sure to differ from the real one.
  std::snprintf(other, sizeof other, "%08x", crc ^ 1u);
  dir.Write(DataFolder::kChecksums, std::string("# a comment\n") + good + " Background/a.jpg\n" + other +
                                        " Background/b.jpg\nnot a line\n");
  LogCapture logs;
  DataFolder data(dir.str());
  EXPECT_TRUE(logs.Has("not a checksum and a path")) << "a damaged list line is named, the rest still used";
  logs.lines.clear();
  EXPECT_TRUE(data.ReadBytes("Background/a.jpg")) << "the bytes the list expects";
  EXPECT_FALSE(data.ReadBytes("Background/b.jpg")) << "bytes that differ from the list";
  // Exactly one line: the matching read of a.jpg logged nothing, and b.jpg is reported once.
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_TRUE(logs.Has("Background/b.jpg") && logs.Has("damaged"));
  EXPECT_TRUE(data.ReadBytes("Background/c.jpg")) << "a file the list does not name is read as it is";
}

TEST(DataFolder, LocateTakesTheCommandLineFolderFirst) {
  ScratchDir dir;
  EXPECT_EQ(DataFolder::Locate(dir.str()).Root(), dir.str());
  LogCapture logs;
  // A missing folder named by the caller is kept as the root and logged, not swapped for another
  // one.
  EXPECT_EQ(DataFolder::Locate("/no/such/folder").Root(), "/no/such/folder");
  EXPECT_TRUE(logs.Has("does not exist"));
  EXPECT_TRUE(DataFolder::Locate().Valid()) << "without --data some folder is always chosen";
}

TEST(DataFolder, AnEmptyFolderReadsNothing) {
  // Made without a root, so a read gives nothing and the log says why.
  DataFolder none;
  LogCapture logs;
  EXPECT_FALSE(none.ReadText("a.txt"));
  EXPECT_TRUE(logs.Has("no folder"));
}

}  // namespace
}  // namespace engine

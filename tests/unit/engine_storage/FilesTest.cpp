/*
 * Exercises the file helpers against real temporary folders: joining paths, making, listing and
 * deleting, atomic writes, and clearing up after interrupted ones. Results are checked from three
 * sides: the return value, what is then on disk, and what was logged. The failure tests switch on
 * an injected fault, write, and switch it off again before checking anything, because the switch
 * outlasts the call and would spoil later writes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestSupport.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

using testsupport::LogRecorder;
using testsupport::ReadRaw;
using testsupport::TempDir;
using testsupport::WriteRaw;

// The rows fix the rules: exactly one slash between the parts, an empty part adds nothing, and an
// absolute second path replaces the first.
TEST(Files, JoinPath) {
  struct Row {
    const char *a, *b, *want;
  };
  // The list type is spelled out because a range-for cannot deduce one from nested braces.
  for (const Row& r : std::initializer_list<Row>{{"a", "b", "a/b"},
                                                 {"a/", "b", "a/b"},
                                                 {"", "b", "b"},
                                                 {"a", "", "a"},
                                                 {"a", "/abs", "/abs"},
                                                 {"/", "x/y", "/x/y"}})
    EXPECT_EQ(files::JoinPath(r.a, r.b), r.want) << r.a << " + " << r.b;
}

TEST(Files, FoldersFilesAndListing) {
  TempDir dir;
  // None of the three levels exists yet, so one call has to make the parents too.
  const std::string deep = dir / "a/b/c";
  EXPECT_TRUE(files::CreateFolder(deep));
  EXPECT_TRUE(files::IsFolder(deep));
  EXPECT_TRUE(files::CreateFolder(deep)) << "an existing folder is fine";
  WriteRaw(dir / "plain", "x");
  EXPECT_FALSE(files::CreateFolder(dir / "plain/sub")) << "cannot make a folder under a file";
  // An existing path counts as success only when it is a folder; "plain" is a file.
  EXPECT_FALSE(files::CreateFolder(dir / "plain"));

  // The length 3 is given because a plain C string would end at the zero byte, leaving just "z".
  // Reading it back shows that binary contents survive.
  EXPECT_TRUE(files::WriteFileAtomic(dir / "a/z.bin", std::string("z\0z", 3)));
  EXPECT_TRUE(files::WriteFileAtomic(dir / "a/m.txt", ""));
  // Bare names of files and folders come back sorted, though z.bin was written before m.txt, and
  // "c" inside "b" is not listed.
  EXPECT_EQ(files::ListFolder(dir / "a"), (std::vector<std::string>{"b", "m.txt", "z.bin"}));
  EXPECT_EQ(files::ReadFile(dir / "a/z.bin"), std::string("z\0z", 3));
  // An empty file gives an empty string, which is distinct from the nullopt of a missing one.
  EXPECT_EQ(files::ReadFile(dir / "a/m.txt"), std::string());

  EXPECT_TRUE(files::DeleteFile(dir / "a/z.bin"));
  EXPECT_FALSE(files::Exists(dir / "a/z.bin"));
  EXPECT_TRUE(files::DeleteFile(dir / "a/z.bin")) << "already gone counts as deleted";

  LogRecorder logs;
  EXPECT_EQ(files::ReadFile(dir / "missing"), std::nullopt);
  EXPECT_TRUE(logs.Has(log::Level::Warning, "missing"));
  EXPECT_TRUE(files::ListFolder(dir / "missing").empty());
  // The warning from the first read must go, or the check for silence below would fail. Passing
  // true to ReadFile is what keeps a missing file out of the log.
  logs.lines.clear();
  EXPECT_EQ(files::ReadFile(dir / "missing", true), std::nullopt);
  EXPECT_TRUE(logs.lines.empty());

  EXPECT_EQ(files::ResolveProfileDir(dir / "p/q"), dir / "p/q");
  EXPECT_TRUE(files::IsFolder(dir / "p/q"));
  // No folder can be made under a file, and the empty string reports that.
  EXPECT_EQ(files::ResolveProfileDir(dir / "plain/p"), "");
}

// Whatever step fails, the old file is intact, no temporary file is left, and it is logged.
TEST(Files, AFailedAtomicWriteKeepsTheOldFile) {
  const files::AtomicStep steps[] = {files::AtomicStep::Open, files::AtomicStep::Write, files::AtomicStep::Sync,
                                     files::AtomicStep::Rename};
  for (const auto step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    // A new folder for each step keeps the exact listing below free of leftovers from the step
    // before.
    TempDir dir;
    const std::string target = dir / "save.dat";
    ASSERT_TRUE(files::WriteFileAtomic(target, "old contents"));
    LogRecorder logs;
    files::FailAtomicStepForTesting(step);
    // The new contents differ from the old in both length and bytes, so a partly replaced file
    // could not pass for the old one.
    const bool ok = files::WriteFileAtomic(target, std::string(100000, 'n'));
    files::FailAtomicStepForTesting(files::AtomicStep::None);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadRaw(target), "old contents");
    EXPECT_EQ(files::ListFolder(dir.path()), std::vector<std::string>{"save.dat"});
    EXPECT_TRUE(logs.Has(log::Level::Error, target));
    EXPECT_TRUE(files::WriteFileAtomic(target, "new")) << "the next write works again";
    EXPECT_EQ(ReadRaw(target), "new");
  }

  // Real failures: the target is a folder, or the folder is missing.
  TempDir dir;
  ASSERT_TRUE(files::CreateFolder(dir / "busy"));
  WriteRaw(dir / "busy/inside", "keep");
  // A file cannot be renamed over a folder, so this write fails without an injected fault, and the
  // folder's contents must survive it.
  EXPECT_FALSE(files::WriteFileAtomic(dir / "busy", "x"));
  EXPECT_EQ(ReadRaw(dir / "busy/inside"), "keep");
  EXPECT_EQ(files::ListFolder(dir.path()), std::vector<std::string>{"busy"});
  EXPECT_FALSE(files::WriteFileAtomic(dir / "nowhere/file", "x"));
}

// A killed process leaves its atomic write's temporary file behind; the next owner of the
// folder removes exactly those, never this process's own, the finished files or look-alikes.
TEST(Files, StaleTemporariesOfOtherProcessesAreRemoved) {
  TempDir dir;
  // The name has the form dot, target name, ".tmp-", process id, "-", counter. Using the real
  // process id makes this entry count as our own.
  const std::string own = "." + std::string("b.png") + ".tmp-" + std::to_string(::getpid()) + "-0";
  struct Entry {
    std::string name;
    bool removed;
  };
  const std::vector<Entry> entries = {
      {".screenshot_4.png.tmp-4000001-0", true},
      {".prefs.json.tmp-12-345", true},
      {own, false},                              // a write of this process, still under way
      {"screenshot_4.png", false},               // the finished file
      {"screenshot_4.png.tmp-12-3", false},      // not hidden: not one of ours
      {".screenshot_4.png.tmp-12", false},       // no counter
      {".screenshot_4.png.tmp-12-x", false},     // not a number
      {".tmp-12-3", false},                      // no name before it
      {".hidden", false},
  };
  for (const Entry& e : entries) WriteRaw(dir / e.name, "bytes");
  // The name fits the pattern in full, so only its being a folder saves it.
  ASSERT_TRUE(files::CreateFolder(dir / ".folder.tmp-12-3"));  // folders are never touched
  LogRecorder logs;
  // The result counts the files removed: the two entries marked true.
  EXPECT_EQ(files::RemoveStaleTemporaries(dir.path()), 2);
  for (const Entry& e : entries) EXPECT_EQ(files::Exists(dir / e.name), !e.removed) << e.name;
  EXPECT_TRUE(files::IsFolder(dir / ".folder.tmp-12-3"));
  EXPECT_TRUE(logs.Has(log::Level::Info, "interrupted write"));
  EXPECT_EQ(files::RemoveStaleTemporaries(dir / "missing"), 0) << "a missing folder has nothing to remove";
}

}  // namespace
}  // namespace engine

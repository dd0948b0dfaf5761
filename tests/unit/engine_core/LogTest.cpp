/*
 * Checks what the process-wide logger does with a line: what reaches a capture sink and the log
 * file, and how the file is opened and kept bounded. Each test points the logger at a file in its
 * own temporary directory, logs through Info or Warn, then reads back the captured lines or the
 * raw files. Because sink, file and path roots are shared state, the fixture sets the roots first
 * and resets all three afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempFiles.h"

namespace engine::log {
namespace {

using ::testsupport::ReadRaw;
using ::testsupport::TempDir;
using ::testsupport::WriteRaw;

struct Captured {
  std::vector<std::string> lines;
  // Static because the logger takes a plain function and an opaque pointer; `self` must be the
  // Captured registered with it. The text is copied, as a view does not own its characters.
  static void Sink(Level, std::string_view text, void* self) {
    static_cast<Captured*>(self)->lines.emplace_back(text);
  }
};

class LogFileTest : public ::testing::Test {
 protected:
  // Fixed roots make the expected "~" the same on every machine, whoever runs the test.
  void SetUp() override { SetPathRoots({"/home/ann", ""}); }
  void TearDown() override {
    OpenFile("");
    SetCaptureSink(nullptr, nullptr);
    SetPathRoots(redact::RootsFromEnvironment());
  }
  TempDir dir;
};

TEST_F(LogFileTest, LinesReachEveryOutputRedacted) {
  Captured seen;
  SetCaptureSink(&Captured::Sink, &seen);
  const std::string path = dir / "game.log";
  ASSERT_TRUE(OpenFile(path));
  Warn("fetch of https://ann:pw@example.com/c.json?token=s3cret failed");
  Info("profile: {}", "/home/ann/.local/share/Pastelia/Pastelia");
  // Stops the test here on a wrong count, since the next lines index both entries.
  ASSERT_EQ(seen.lines.size(), 2u);
  EXPECT_EQ(seen.lines[0], "fetch of https://example.com/c.json?token=*** failed");
  EXPECT_EQ(seen.lines[1], "profile: ~/.local/share/Pastelia/Pastelia");
  const std::string file = ReadRaw(path);
  for (const char* secret : {"s3cret", "pw@", "/home/ann"}) EXPECT_EQ(file.find(secret), std::string::npos) << secret;
  EXPECT_NE(file.find("token=***"), std::string::npos) << file;
}

TEST_F(LogFileTest, ASpecialFileAtTheLogsPlaceIsNeverOpened) {
  // A FIFO there would block the open until a reader came: the game would never start.
  const std::string path = dir / "game.log";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  EXPECT_FALSE(OpenFile(path));
  Captured seen;
  SetCaptureSink(&Captured::Sink, &seen);
  Warn("still logged");
  ASSERT_EQ(seen.lines.size(), 1u) << "lines still reach the other outputs";
}

TEST_F(LogFileTest, FileStaysBoundedWithOnePreviousFile) {
  const std::string path = dir / "game.log";
  const size_t bound = 4096;
  ASSERT_TRUE(OpenFile(path, bound));
  const std::string filler(100, 'x');
  // Each line is about 110 bytes, so 500 of them write some 55,000 bytes and pass the 4096 bound
  // many times over.
  for (int i = 0; i < 500; ++i) Info("line {} {}", i, filler);
  const std::string current = ReadRaw(path), previous = ReadRaw(path + ".1");
  EXPECT_LT(current.size(), bound);
  // At least the bound, because a file is set aside only once a line has brought it there.
  EXPECT_GE(previous.size(), bound);
  EXPECT_LT(previous.size(), bound + 200) << "a file passes the bound by one line at most";
  EXPECT_NE(current.find("line 499 "), std::string::npos) << "the newest line is in the current file";
  EXPECT_FALSE(testsupport::ReadRaw(path + ".2").size()) << "only one previous file is kept";
}

TEST_F(LogFileTest, AFileAlreadyPastTheBoundIsSetAsideAtOpen) {
  const std::string path = dir / "game.log";
  WriteRaw(path, std::string(5000, 'o') + "\n");
  WriteRaw(path + ".1", "oldest\n");
  ASSERT_TRUE(OpenFile(path, 4096));
  Info("fresh");
  OpenFile("");
  // 5000 letters and a newline; the 7-byte "oldest" file has been replaced.
  EXPECT_EQ(ReadRaw(path + ".1").size(), 5001u) << "the big file became the previous one";
  EXPECT_NE(ReadRaw(path).find("fresh"), std::string::npos);
  // Looks for a run of eleven, as a lone 'o' could occur in an ordinary line.
  EXPECT_EQ(ReadRaw(path).find('o' + std::string(10, 'o')), std::string::npos);

  // A file under the bound is appended to, so the last run's lines stay beside this run's.
  ASSERT_TRUE(OpenFile(path, 4096));
  Info("again");
  const std::string both = ReadRaw(path);
  EXPECT_NE(both.find("fresh"), std::string::npos);
  EXPECT_NE(both.find("again"), std::string::npos);
}

}  // namespace
}  // namespace engine::log

// The window's size kept in the profile for the next run, and when F1's overlay is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "game/app/DesktopWindow.h"

namespace {

// Checks that a window size saved to a profile folder reads back unchanged, that malformed or
// out-of-range text gives no size, and that the debug tools follow the flag or the build kind.
// Each size test owns a temporary folder, removed with its contents on destruction.
struct ProfileFolder {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("pastelia-window-" + std::to_string(std::random_device{}()));
  ProfileFolder() { std::filesystem::create_directories(dir); }
  ~ProfileFolder() {
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& text) { std::ofstream(dir / game::kWindowSizeFile) << text; }
};

TEST(WindowSize, ASavedSizeComesBackOnTheNextRun) {
  ProfileFolder p;
  EXPECT_FALSE(game::ReadWindowSize(p.dir.string())) << "nothing saved yet";
  ASSERT_TRUE(game::SaveWindowSize(p.dir.string(), {800, 700}));
  const auto got = game::ReadWindowSize(p.dir.string());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width, 800);
  EXPECT_EQ(got->height, 700);
}

TEST(WindowSize, ADamagedOrAbsurdFileOpensAtTheDefault) {
  for (const char* text : {"", "garbage", "800x", "x700", "-5x700", "10x10", "800x700x3", "99999x700"}) {
    // A new folder per text, so no case reads another's file.
    ProfileFolder p;
    p.Write(text);
    EXPECT_FALSE(game::ReadWindowSize(p.dir.string())) << "'" << text << "'";
  }
  ProfileFolder p;
  p.Write("640x1000\r\n");
  EXPECT_TRUE(game::ReadWindowSize(p.dir.string())) << "a line end is fine";
}

TEST(DebugTools, OnWithTheFlagAndAlwaysInADevelopmentBuild) {
  EXPECT_TRUE(game::DebugToolsWanted(true));
  // Compared with the constant, so it holds in either build kind.
  EXPECT_EQ(game::DebugToolsWanted(false), game::kDevelopmentBuild);
}

}  // namespace

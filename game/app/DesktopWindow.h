#pragma once
// The desktop window's own settings, kept apart from the player record: the size it reopens
// at (a small file in the profile, so it is known before the window opens) and whether the
// debug tools are on.
#include <optional>
#include <string>

namespace game {

// The window size (window points) a later run reopens at.
struct WindowSize {
  int width = 0;
  int height = 0;
};

// The file in the profile folder that holds it.
inline constexpr const char* kWindowSizeFile = "window.txt";
// Sizes outside these are refused as damaged.
inline constexpr int kMinWindowSide = 160, kMaxWindowSide = 16384;

// The size saved in `profileDir`; nothing when none was saved, and nothing (with a log line)
// when the file is damaged or the size is out of range.
std::optional<WindowSize> ReadWindowSize(const std::string& profileDir);
// Saves it for the next run; false (with a log line) when it cannot be written.
bool SaveWindowSize(const std::string& profileDir, WindowSize size);

// A development build: configured with CMAKE_BUILD_TYPE=Debug.
#ifdef PASTELIA_DEVELOPMENT_BUILD
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

// F1's debug overlay is there in a development build, or when asked for with --debug.
inline bool DebugToolsWanted(bool debugFlag) { return debugFlag || kDevelopmentBuild; }

}  // namespace game

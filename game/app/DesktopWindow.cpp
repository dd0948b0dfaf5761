/*
 * Keeps the window's size between runs as one WIDTHxHEIGHT text line in the profile folder:
 * SaveWindowSize writes it and ReadWindowSize parses it back, treating unusable text as no saved
 * size.
 */
#include "game/app/DesktopWindow.h"

#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace game {

std::optional<WindowSize> ReadWindowSize(const std::string& profileDir) {
  if (profileDir.empty()) return std::nullopt;
  const std::string path = engine::files::JoinPath(profileDir, kWindowSizeFile);
  const auto text = engine::files::ReadFile(path, /*quietIfMissing=*/true);
  if (!text) return std::nullopt;
  // The saved line ends in a newline, so the tail is cut before parsing: "1280x720\n" becomes
  // "1280x720".
  std::string line = *text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  WindowSize s;
  if (!engine::ParseSize(line, &s.width, &s.height) || s.width < kMinWindowSide || s.height < kMinWindowSide ||
      s.width > kMaxWindowSide || s.height > kMaxWindowSide) {
    engine::log::Warn("window: '{}' does not hold a usable size; opening at the default", path);
    return std::nullopt;
  }
  return s;
}

bool SaveWindowSize(const std::string& profileDir, WindowSize size) {
  if (profileDir.empty() || size.width < kMinWindowSide || size.height < kMinWindowSide) return false;
  const std::string path = engine::files::JoinPath(profileDir, kWindowSizeFile);
  // Written atomically, so a save cut short leaves the earlier size in place, not half a line.
  return engine::files::WriteFileAtomic(path, std::to_string(size.width) + "x" + std::to_string(size.height) + "\n");
}

}  // namespace game

#pragma once
// Levelled logging to stderr and, once a file is opened, to a log file as well.
#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

void SetLevel(Level level);
Level GetLevel();
// Appends to the file from now on (the folder must exist); an empty path closes it.
bool OpenFile(const std::string& path);
void Write(Level level, std::string_view message);

// Tests capture what was logged; the sink sees every line that passes the level.
using Sink = void (*)(Level, std::string_view, void* user);
void SetCaptureSink(Sink sink, void* user);

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Debug) Write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Info) Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Warning) Write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  if (GetLevel() <= Level::Error) Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace engine::log

#pragma once
// Levelled logging to stderr and, once a file is opened, to a log file as well. Every line is
// redacted first (engine/core/Redact.h): URLs lose their credentials and query values, and the
// user's home folder shows as "~".
#include <fmt/format.h>

#include <string>
#include <string_view>

#include "engine/core/Redact.h"

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

void SetLevel(Level level);
Level GetLevel();
// Appends to the file from now on (the folder must exist); an empty path closes it. The file
// stays bounded: past `maxBytes` (checked at open and after each line) it becomes `path`.1,
// replacing the older one, and a fresh file begins, so at most two files of about that size
// exist.
constexpr size_t kDefaultMaxFileBytes = 1024 * 1024;
bool OpenFile(const std::string& path, size_t maxBytes = kDefaultMaxFileBytes);
void Write(Level level, std::string_view message);

// The folders hidden in log lines; read from the environment at the first line unless set.
void SetPathRoots(redact::PathRoots roots);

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

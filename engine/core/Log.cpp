/*
 * Writes each line that passes the level to stderr, then to the log file if one is open, then to
 * the capture sink if one is set. One mutex guards all the shared state except the level, which is
 * atomic so that a filtered call takes no lock. Redaction happens once, before the first output,
 * so all three get the same message text.
 */
#include "engine/core/Log.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>

namespace engine::log {
namespace {
std::atomic<Level> g_level{Level::Info};
std::mutex g_mutex;
FILE* g_file = nullptr;
std::string g_path;
size_t g_maxBytes = kDefaultMaxFileBytes;
size_t g_size = 0;
std::optional<redact::PathRoots> g_roots;
Sink g_sink = nullptr;
void* g_sinkUser = nullptr;

const char* Tag(Level l) {
  switch (l) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warn";
    case Level::Error: return "error";
    default: return "";
  }
}

size_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

// Under g_mutex. The current file becomes ".1" (replacing the older one) and a fresh one opens.
// When it cannot be renamed it is emptied instead: a bounded log matters more than its tail.
void RotateLocked() {
  // OpenFile calls this with no file open, Write with one. Both have filled g_roots by then, which
  // the warning below dereferences.
  if (g_file) std::fclose(g_file);
  const std::string old = g_path + ".1";
  const char* mode = "a";
  if (std::rename(g_path.c_str(), old.c_str()) != 0) {
    std::fprintf(stderr, "[warn] log: cannot rename the log to %s.1 (%s); starting it afresh\n",
                 redact::Path(g_path, *g_roots).c_str(), std::strerror(errno));
    mode = "w";
  }
  // After a rename, "a" creates a new file. If this open fails, g_file is null and later lines
  // skip the file.
  g_file = std::fopen(g_path.c_str(), mode);
  g_size = 0;
}
}  // namespace

void SetLevel(Level level) { g_level = level; }
Level GetLevel() { return g_level; }

void SetPathRoots(redact::PathRoots roots) {
  std::lock_guard lock(g_mutex);
  g_roots = std::move(roots);
}

bool OpenFile(const std::string& path, size_t maxBytes) {
  std::lock_guard lock(g_mutex);
  if (g_file) {
    std::fclose(g_file);
    g_file = nullptr;
  }
  g_path = path;
  if (path.empty()) return true;
  if (!g_roots) g_roots = redact::RootsFromEnvironment();
  g_maxBytes = maxBytes > 0 ? maxBytes : kDefaultMaxFileBytes;
  // Only a regular file: a FIFO or a device there would block the open (or every line).
  struct stat st {};
  // lstat looks at a link itself, so a symbolic link is refused too; a path that does not exist
  // yet passes.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "[warn] log: %s is not a regular file; logging to stderr only\n",
                 redact::Path(path, *g_roots).c_str());
    return false;
  }
  if (FileSize(path) >= g_maxBytes) RotateLocked();
  else g_file = std::fopen(path.c_str(), "a");
  // Appending continues an existing file, so the bytes already there count towards the limit.
  g_size = g_file ? FileSize(path) : 0;
  return g_file != nullptr;
}

void SetCaptureSink(Sink sink, void* user) {
  std::lock_guard lock(g_mutex);
  g_sink = sink;
  g_sinkUser = user;
}

void Write(Level level, std::string_view raw) {
  if (level < g_level.load()) return;
  std::lock_guard lock(g_mutex);
  if (!g_roots) g_roots = redact::RootsFromEnvironment();
  const std::string message = redact::Line(raw, *g_roots);
  std::fprintf(stderr, "[%s] %.*s\n", Tag(level), int(message.size()), message.data());
  if (g_file) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    const int n = std::fprintf(g_file, "%s [%s] %.*s\n", stamp, Tag(level), int(message.size()), message.data());
    std::fflush(g_file);
    // fprintf returns the bytes written, stamp and newline included, or a negative number on
    // failure, so the size is tracked without a stat for each line.
    if (n > 0) g_size += static_cast<size_t>(n);
    if (g_size >= g_maxBytes) RotateLocked();
  }
  // Runs with g_mutex held: a sink that logs a passing line or calls SetCaptureSink would
  // deadlock.
  if (g_sink) g_sink(level, message, g_sinkUser);
}

}  // namespace engine::log

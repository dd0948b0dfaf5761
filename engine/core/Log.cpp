#include "engine/core/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine::log {
namespace {
std::atomic<Level> g_level{Level::Info};
std::mutex g_mutex;
FILE* g_file = nullptr;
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
}  // namespace

void SetLevel(Level level) { g_level = level; }
Level GetLevel() { return g_level; }

bool OpenFile(const std::string& path) {
  std::lock_guard lock(g_mutex);
  if (g_file) {
    std::fclose(g_file);
    g_file = nullptr;
  }
  if (path.empty()) return true;
  g_file = std::fopen(path.c_str(), "a");
  return g_file != nullptr;
}

void SetCaptureSink(Sink sink, void* user) {
  std::lock_guard lock(g_mutex);
  g_sink = sink;
  g_sinkUser = user;
}

void Write(Level level, std::string_view message) {
  if (level < g_level.load()) return;
  std::lock_guard lock(g_mutex);
  std::fprintf(stderr, "[%s] %.*s\n", Tag(level), int(message.size()), message.data());
  if (g_file) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::fprintf(g_file, "%s [%s] %.*s\n", stamp, Tag(level), int(message.size()), message.data());
    std::fflush(g_file);
  }
  if (g_sink) g_sink(level, message, g_sinkUser);
}

}  // namespace engine::log

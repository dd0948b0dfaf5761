#pragma once
// Fixtures for the service-layer tests: a real HTTP server on 127.0.0.1, a scratch folder, a
// thread-safe log recorder and a main-thread pump.
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "tests/support/TempFiles.h"

namespace sdktest {

using namespace std::chrono_literals;

// Upper bound for anything a test waits for; only reached when the code under test is broken.
constexpr auto kPatience = 20s;

using ::testsupport::ReadRaw;
using ::testsupport::TempDir;
using ::testsupport::WriteRaw;
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// Worker threads log too, so lines are guarded.
class LogRecorder {
 public:
  LogRecorder() { engine::log::SetCaptureSink(&LogRecorder::Sink, this); }
  ~LogRecorder() { engine::log::SetCaptureSink(nullptr, nullptr); }
  bool Has(engine::log::Level level, const std::string& part) const {
    std::lock_guard lock(mutex_);
    for (const auto& [l, text] : lines_)
      if (l == level && text.find(part) != std::string::npos) return true;
    return false;
  }
  // Every line so far, one per row, for "never mentions" checks and failure messages.
  std::string All() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& [l, text] : lines_) out += text + "\n";
    return out;
  }

 private:
  static void Sink(engine::log::Level level, std::string_view text, void* self) {
    auto* r = static_cast<LogRecorder*>(self);
    std::lock_guard lock(r->mutex_);
    r->lines_.emplace_back(level, std::string(text));
  }
  mutable std::mutex mutex_;
  std::vector<std::pair<engine::log::Level, std::string>> lines_;
};

// Drains the queue as a frame loop would until `done` holds; false if it never did.
inline bool PumpUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    queue.Drain();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
}

inline bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// A real server on an ephemeral port of 127.0.0.1. Handlers are added before Start(). A slow
// handler waits on Hold() and is let go when the server stops, so nothing outlives the test.
class TestServer {
 public:
  // A proxy from the environment would carry our loopback requests away from this server.
  TestServer() {
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(v);
  }
  ~TestServer() { Stop(); }
  httplib::Server& http() { return server_; }

  void Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    WaitFor([this] { return server_.is_running(); });
  }
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    release_.notify_all();
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  // Blocks a handler until Stop() (or kPatience).
  void Hold() {
    std::unique_lock lock(mutex_);
    release_.wait_for(lock, kPatience, [this] { return released_; });
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable release_;
  bool released_ = false;
};

}  // namespace sdktest

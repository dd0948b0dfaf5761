#pragma once
// Shared helpers of the skeleton tests: fixture paths and a log recorder.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::testing_skeleton {

inline std::string Fixture(const std::string& name) {
  return std::string(PASTELIA_SOURCE_DIR) + "/tests/unit/engine_skeleton/fixtures/" + name;
}

// Records every log line while alive.
struct LogRecorder {
  std::vector<std::pair<log::Level, std::string>> lines;
  LogRecorder() {
    log::SetCaptureSink(
        [](log::Level l, std::string_view m, void* self) {
          static_cast<LogRecorder*>(self)->lines.emplace_back(l, std::string(m));
        },
        this);
  }
  ~LogRecorder() { log::SetCaptureSink(nullptr, nullptr); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  // A line at `level` or above that contains every one of `parts`.
  bool Has(log::Level level, const std::vector<std::string>& parts) const {
    for (const auto& [l, text] : lines) {
      if (l < level) continue;
      bool all = true;
      for (const auto& p : parts) all = all && text.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  std::string All() const {
    std::string s;
    for (const auto& l : lines) s += l.second + "\n";
    return s;
  }
};

inline std::shared_ptr<SkeletonData> LoadBasic() { return SkeletonData::LoadFile(Fixture("basic.skel.json")); }

}  // namespace engine::testing_skeleton

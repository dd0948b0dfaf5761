#pragma once
// Small fixtures shared by the storage tests: a scratch folder and a log recorder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempFiles.h"

namespace engine::testsupport {

using ::testsupport::ReadRaw;
using ::testsupport::TempDir;
using ::testsupport::WriteRaw;

// Records every log line from construction to destruction.
class LogRecorder {
 public:
  struct Line {
    log::Level level;
    std::string text;
  };
  LogRecorder() { log::SetCaptureSink(&LogRecorder::Sink, this); }
  ~LogRecorder() { log::SetCaptureSink(nullptr, nullptr); }
  bool Has(log::Level level, const std::string& part) const {
    for (const auto& l : lines)
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<Line> lines;

 private:
  static void Sink(log::Level level, std::string_view text, void* self) {
    static_cast<LogRecorder*>(self)->lines.push_back({level, std::string(text)});
  }
};

}  // namespace engine::testsupport

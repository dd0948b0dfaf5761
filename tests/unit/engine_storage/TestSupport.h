#pragma once
// Small fixtures shared by the storage tests: a scratch folder and a log recorder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine::testsupport {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pastelia-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
inline std::string ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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

#pragma once
// Audio test fixtures: a scratch data folder with sine clips written on the spot, a log
// recorder, and a game clock stepped in 1/60 s frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine::audiotest {

// A mono 16-bit PCM WAV file holding a sine.
inline std::string SineWav(double seconds, int rate = 22050, double hz = 440) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  std::string out;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(char((v >> (8 * i)) & 0xFF)); };
  out += "RIFF";
  u32(36 + frames * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
  return out;
}

class LogRecorder {
 public:
  LogRecorder() { log::SetCaptureSink(&LogRecorder::Sink, this); }
  ~LogRecorder() { log::SetCaptureSink(nullptr, nullptr); }
  int Count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;

 private:
  static void Sink(log::Level level, std::string_view text, void* self) {
    if (level >= log::Level::Warning) static_cast<LogRecorder*>(self)->lines.emplace_back(text);
  }
};

class AudioTest : public ::testing::Test {
 protected:
  static constexpr double kShort = 0.05;  // seconds of the "Blip" clip

  void SetUp() override {
    // The harness sets the dummy driver; running the binary by hand gets it too.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    time_.BeginFrame(clock_);  // the first frame starts the clock
    std::string pattern = (std::filesystem::temp_directory_path() / "pastelia-audio-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ + "/Sounds");
    WriteClip("Blip.wav", SineWav(kShort));
    WriteClip("Long.wav", SineWav(0.5, 22050, 330));
  }
  void TearDown() override {
    audio_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void WriteClip(const std::string& file, const std::string& bytes) {
    std::ofstream(dir_ + "/Sounds/" + file, std::ios::binary | std::ios::trunc) << bytes;
  }
  AudioSystem& Open(int players = 4) {
    audio_ = std::make_unique<AudioSystem>(AudioSystem::Options{.dataDir = dir_, .players = players}, time_);
    return *audio_;
  }
  // Game time moves in 60 Hz frames; the audio system is updated every frame as the app does.
  void Advance(double seconds) {
    for (int f = 0, n = static_cast<int>(std::lround(seconds * 60)); f < n; ++f) {
      clock_ += 1.0 / 60;
      time_.BeginFrame(clock_);
      if (audio_) audio_->Update();
    }
  }
  // Playback runs in real time on the mixer's thread: poll until `done`, with a generous
  // bound so a broken build fails instead of hanging. Not a speed check.
  bool WaitFor(const std::function<bool()>& done, bool update = true, double bound = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      SDL_Delay(2);
      if (update && audio_) audio_->Update();
    }
    return true;
  }

  std::string dir_;
  Time time_;
  double clock_ = 0;
  std::unique_ptr<AudioSystem> audio_;
};

}  // namespace engine::audiotest

// Damaged packaged clips: an OGG (or WAV) that is empty, cut short, byte-flipped or not a
// clip at all is refused with one log line naming the file and why, and the game stays silent for it.
// Before the check, a cut or flipped clip decoded to a shorter sound (or to nothing) without
// a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClips.h"

namespace engine::audiotest {
namespace {

std::string Packaged(const std::string& name) {
  std::ifstream in(std::string(PASTELIA_DATA_DIR) + "/Sounds/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The clip with its last page's sample position set to `frames`, the page's CRC made to match:
// a small file claiming a long sound.
std::string ClaimingFrames(std::string ogg, uint64_t frames) {
  const size_t last = ogg.rfind("OggS");
  for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<char>(frames >> (8 * i));
  for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = 0;
  uint32_t crc = 0;
  for (size_t i = last; i < ogg.size(); ++i) {
    crc ^= uint32_t(static_cast<uint8_t>(ogg[i])) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = static_cast<char>(crc >> (8 * i));
  return ogg;
}

std::string Flipped(std::string s, size_t at) {
  s[at] = static_cast<char>(s[at] ^ 0x20);
  return s;
}

TEST_F(AudioTest, DamagedClipsAreRefusedWithOneLine) {
  const std::string tap = Packaged("Tap.ogg"), music = Packaged("BGM.ogg");
  if (tap.size() < 1000 || music.size() < 100000) GTEST_SKIP() << "no packaged sounds at " << PASTELIA_DATA_DIR;
  const std::string wav = SineWav(0.2);
  const struct {
    const char* name;
    const char* ext;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"Empty", ".ogg", "", "empty"},
      {"Header", ".ogg", tap.substr(0, 20), "cut short"},
      {"FirstPage", ".ogg", tap.substr(0, 58), "cut short"},
      {"NearlyAll", ".ogg", tap.substr(0, tap.size() - 1), "cut short"},
      {"LastPageMissing", ".ogg", tap.substr(0, 4000), "cut short"},
      {"MusicHalf", ".ogg", music.substr(0, music.size() / 2), "cut short"},
      {"FlippedHeader", ".ogg", Flipped(tap, 40), "CRC"},
      {"FlippedSound", ".ogg", Flipped(tap, tap.size() - 300), "CRC"},
      {"FlippedMusic", ".ogg", Flipped(music, music.size() / 3), "CRC"},
      {"Garbage", ".ogg", std::string(3000, '\x5A'), "not an OGG"},
      {"OggMagicThenGarbage", ".ogg", "OggS" + std::string(3000, '\x01'), "version"},
      {"AnHourLong", ".ogg", ClaimingFrames(tap, 44100ull * 3600), "60 minutes"},
      {"WavHalf", ".wav", wav.substr(0, wav.size() / 2), "cut short"},
      {"WavHeader", ".wav", wav.substr(0, 30), "cut short"},
      {"WavWithoutData", ".wav", wav.substr(0, 36), "cut short"},
  };
  for (const auto& c : cases) WriteClip(std::string(c.name) + c.ext, c.bytes);
  WriteClip("Whole.ogg", tap);
  WriteClip("WholeWav.wav", wav);
  AudioSystem& audio = Open(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogRecorder logs;
    EXPECT_EQ(AudioClipCache::CheckClip(c.bytes).empty(), false);
    const AudioHandle h = audio.Play(c.name);
    EXPECT_FALSE(h);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find(std::string("Sounds/") + c.name + c.ext), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[0].find(c.why), std::string::npos) << logs.lines[0];
    EXPECT_FALSE(audio.Play(c.name)) << "asked again, it stays quiet";
    EXPECT_EQ(logs.lines.size(), 1u);
  }
  EXPECT_EQ(audio.BusyCount(), 0);
  EXPECT_TRUE(AudioClipCache::CheckClip(tap).empty());
  EXPECT_TRUE(AudioClipCache::CheckClip(music).empty());
  EXPECT_TRUE(AudioClipCache::CheckClip(wav).empty());
  EXPECT_TRUE(AudioClipCache::CheckClip(ClaimingFrames(tap, 44100ull * 540)).empty()) << "nine minutes pass";
  EXPECT_TRUE(audio.Play("Whole")) << "the intact clips still play";
  EXPECT_TRUE(audio.Play("WholeWav"));
}

// Every packaged clip passes the check whole.
TEST(AudioClipCheck, EveryPackagedClipPasses) {
  const std::filesystem::path sounds = std::filesystem::path(PASTELIA_DATA_DIR) / "Sounds";
  if (!std::filesystem::is_directory(sounds)) GTEST_SKIP() << "no packaged sounds";
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(sounds)) {
    if (e.path().extension() != ".ogg") continue;
    EXPECT_EQ(AudioClipCache::CheckClip(Packaged(e.path().filename().string())), "") << e.path();
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace engine::audiotest

// A clip whose Ogg pages are all whole with matching CRCs but whose Vorbis setup header is
// crafted (found by the sound fuzzer): libvorbis divides by zero decoding it and the process
// dies of SIGFPE. CheckClip cannot tell it from a good clip, so packaged clips are read through
// the data folder, whose checksum list pins each one: such a file is refused before the decoder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AudioTestSupport.h"
#include "engine/assets/DataFolder.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Crc32.h"

namespace engine::audiotest {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(AudioTest, ACraftedClipWithForgedPageChecksumsIsRefusedByThePackagedChecksum) {
  const std::string crafted = ReadAll(std::string(PASTELIA_SOURCE_DIR) + "/tests/unit/engine_audio/crafted_vorbis_setup.ogg");
  ASSERT_GT(crafted.size(), 1000u);
  ASSERT_EQ(AudioClipCache::CheckClip(crafted), "") << "the page checks pass it: only the checksum list can tell";
  // What the content build wrote for the clip the crafted file replaced.
  const std::string shipped = "the packaged clip's bytes";
  const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(shipped.data()), shipped.size());
  WriteClip("Tap.ogg", crafted);
  WriteClip("Blip2.wav", SineWav(0.1));
  std::ofstream(dir_ + "/" + DataFolder::kChecksums) << fmt::format("{:08x} Sounds/Tap.ogg\n", crc);

  const DataFolder data(dir_);
  audio_ = std::make_unique<AudioSystem>(
      AudioSystem::Options{.dataDir = dir_,
                           .players = 2,
                           .read = [&data](const std::string& rel) -> std::optional<std::string> {
                             if (!data.Exists(rel)) return std::nullopt;
                             auto bytes = data.ReadBytes(rel);
                             if (!bytes) return std::nullopt;
                             return std::string(bytes->begin(), bytes->end());
                           }},
      time_);
  LogRecorder logs;
  EXPECT_FALSE(audio_->Play("Tap"));
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("Sounds/Tap.ogg"), std::string::npos) << logs.lines[0];
  EXPECT_NE(logs.lines[0].find("packaged checksum"), std::string::npos) << logs.lines[0];
  EXPECT_TRUE(audio_->Play("Blip2")) << "clips the list does not name are read as before";
  EXPECT_EQ(logs.lines.size(), 1u);
}

}  // namespace
}  // namespace engine::audiotest

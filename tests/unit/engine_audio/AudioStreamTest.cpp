// Long clips stream on the mixer's music stream; preloaded clips decode on a worker and a sound
// asked for before its clip is ready waits for it without blocking the caller.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace engine::audiotest {
namespace {

using State = AudioSystem::State;

class AudioStreamTest : public AudioTest {
 protected:
  // "Long" (0.5 s) streams, "Blip" (0.05 s) is decoded whole.
  AudioSystem& OpenStreaming(int players = 4) {
    audio_ = std::make_unique<AudioSystem>(
        AudioSystem::Options{.dataDir = dir_, .players = players, .streamAboveSeconds = 0.2}, time_);
    return *audio_;
  }
};

TEST_F(AudioStreamTest, ALongClipStreamsAndKeepsOnlyItsCompressedBytes) {
  AudioSystem& audio = OpenStreaming();
  auto clip = audio.Clip("Long");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->Streamed());
  EXPECT_EQ(clip->Chunk(), nullptr);
  EXPECT_NEAR(clip->Seconds(), 0.5, 0.01);
  EXPECT_GT(clip->StreamBytes(), 0u);
  EXPECT_FALSE(audio.Clip("Blip")->Streamed());

  AudioHandle h = audio.Play("Long", {.loop = true, .volume = 0.5f});
  ASSERT_TRUE(h);
  EXPECT_NEAR(h.seconds, 0.5, 0.01);
  EXPECT_EQ(audio.Player(h.player).state, State::Playing);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_Playing(-1), 0);  // no channel is used for it
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  audio.SetVolume(h, 0.25f);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);

  // A loop outlasts its clip; stopping it halts the stream.
  Advance(0.1);
  EXPECT_TRUE(audio.IsPlaying(h));
  audio.Stop(h);
  EXPECT_FALSE(audio.IsPlaying(h));
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioStreamTest, ASecondStreamedClipTakesTheStreamAndAStreamThatEndsFreesItsPlayer) {
  WriteClip("Other.wav", SineWav(0.3, 22050, 550));
  AudioSystem& audio = OpenStreaming(3);
  AudioHandle first = audio.Play("Long", {.loop = true});
  AudioHandle effect = audio.Play("Blip", {.loop = true});
  ASSERT_TRUE(first);
  ASSERT_TRUE(effect);
  AudioHandle second = audio.Play("Other");
  ASSERT_TRUE(second);
  EXPECT_FALSE(audio.IsPlaying(first));  // its player is free again
  EXPECT_TRUE(audio.IsPlaying(effect));
  EXPECT_EQ(audio.NameOf(second), "Other");
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  // Played once, it ends by itself and gives its player back.
  ASSERT_TRUE(WaitFor([&] { return !audio.IsPlaying(second); }));
  EXPECT_EQ(audio.BusyCount(), 1);
}

// A clip reader the test holds shut, so the worker is provably still decoding.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  void Open() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
  void Pass() {
    std::unique_lock lock(m);
    cv.wait(lock, [this] { return open; });
  }
};

struct PreloadCase {
  const char* name;
  bool corrupt;    // the bytes the reader gives are not a clip
  bool streamed;
};

class AudioPreloadTest : public AudioTest, public ::testing::WithParamInterface<PreloadCase> {};

TEST_P(AudioPreloadTest, ASoundAskedForBeforeItsClipIsReadyNeverBlocksAndPlaysOnceReadyOrIsDropped) {
  const PreloadCase& c = GetParam();
  Gate gate;
  const std::string dir = dir_;
  const bool corrupt = c.corrupt;
  AudioSystem::Options options{.dataDir = dir_, .players = 2, .streamAboveSeconds = c.streamed ? 0.2 : 100};
  options.read = [&gate, dir, corrupt](const std::string& rel) -> std::optional<std::string> {
    gate.Pass();
    if (corrupt) return std::string("RIFF\x04\0\0\0WAVEjunk", 16);
    std::ifstream in(dir + "/" + rel, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  audio_ = std::make_unique<AudioSystem>(options, time_);
  AudioSystem& audio = *audio_;
  audio.Preload({"Long"});

  // The worker is held inside the read: the answer comes at once, still decoding.
  auto clip = audio.Clip("Long");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->state(), AudioClip::State::Decoding);
  EXPECT_EQ(clip->Seconds(), 0);
  EXPECT_EQ(audio.Clips().Decoding(), 1u);
  AudioHandle h = audio.Play("Long", {.loop = true});
  ASSERT_TRUE(h);
  EXPECT_EQ(audio.Player(h.player).state, State::Waiting);
  Advance(0.1);
  EXPECT_EQ(audio.Player(h.player).state, State::Waiting);  // busy, not sounding

  LogRecorder logs;
  gate.Open();
  ASSERT_TRUE(WaitFor([&] { return audio.Clips().Decoding() == 0; }, /*update=*/false));
  audio.Update();
  if (c.corrupt) {
    EXPECT_FALSE(audio.IsPlaying(h));
    EXPECT_EQ(logs.Count("'Long' not played: its clip did not decode"), 1);
    EXPECT_EQ(audio.Clip("Long"), nullptr);  // answered null from then on, logged once
    EXPECT_EQ(audio.BusyCount(), 0);
  } else {
    EXPECT_EQ(audio.Player(h.player).state, State::Playing);
    EXPECT_EQ(clip->Streamed(), c.streamed);
    EXPECT_EQ(c.streamed ? Mix_PlayingMusic() : Mix_Playing(h.player), 1);
    EXPECT_EQ(audio.Clip("Long"), clip);  // the same clip, not decoded again
    EXPECT_TRUE(logs.lines.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, AudioPreloadTest,
                         ::testing::Values(PreloadCase{"Decoded", false, false}, PreloadCase{"Streamed", false, true},
                                           PreloadCase{"Corrupt", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, WaitingForDecodesAnswersEveryPreloadedClipReady) {
  audio_ = std::make_unique<AudioSystem>(
      AudioSystem::Options{.dataDir = dir_, .players = 2, .waitForDecodes = true}, time_);
  audio_->Preload({"Blip", "Long", "Missing"});
  LogRecorder logs;
  auto blip = audio_->Clip("Blip");
  ASSERT_NE(blip, nullptr);
  EXPECT_TRUE(blip->Ready());
  AudioHandle h = audio_->Play("Long");
  ASSERT_TRUE(h);
  EXPECT_EQ(audio_->Player(h.player).state, State::Playing);  // at once, as without the worker
  EXPECT_EQ(audio_->Clip("Missing"), nullptr);
}

TEST_F(AudioTest, ClosingWhileTheWorkerDecodesWaitsForItAndDropsTheRest) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("Clip" + std::to_string(i));
    WriteClip(names.back() + ".wav", SineWav(0.2));
  }
  Open();
  audio_->Preload(names);
  audio_.reset();  // must neither hang nor free a chunk after the device closed
  SUCCEED();
}

}  // namespace
}  // namespace engine::audiotest

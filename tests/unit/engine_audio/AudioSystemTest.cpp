/*
 * Plays short clips through SDL_mixer and checks each result twice: in the system's own view of
 * its players and in the mixer's channels. A play call answers with a handle whose player number
 * is also the mixer channel, and the handle stops naming anything once that player is freed or
 * reused. Two clocks are involved: delays run on game time, which the tests move with Advance,
 * while a clip ends in real time and is awaited with WaitFor. The mixer is shared by the whole
 * process, so one system's channels are visible to another.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace engine::audiotest {
namespace {

using State = AudioSystem::State;

// ---- the device ----------------------------------------------------------------------------

TEST_F(AudioTest, DummyDriverOpensAndPlays) {
  // Passes only while SDL is on its dummy driver, which lets the suite run on a machine without a
  // sound card.
  AudioSystem& audio = Open();
  ASSERT_TRUE(audio.IsOpen());
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");

  AudioHandle h = audio.Play("Long");
  ASSERT_TRUE(h);
  EXPECT_NEAR(h.seconds, 0.5, 0.01);
  EXPECT_TRUE(audio.IsPlaying(h));
  EXPECT_TRUE(audio.IsPlaying("Long"));
  EXPECT_EQ(audio.NameOf(h), "Long");
  EXPECT_EQ(audio.Player(h.player).state, State::Playing);
  EXPECT_EQ(Mix_Playing(h.player), 1);  // really handed to the mixer
}

TEST_F(AudioTest, WithoutADeviceEveryCallIsALoggedNoOp) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied before the variable is changed, since setenv may invalidate the pointer getenv
  // returned.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogRecorder logs;
  AudioSystem& audio = Open();
  // Put back as soon as the device has failed to open, so later tests in this process get their
  // driver again. A variable that was unset is removed, not set to an empty string.
  if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");

  EXPECT_FALSE(audio.IsOpen());
  EXPECT_EQ(logs.Count("sound is off"), 1);
  // A delayed sound is refused at once as well, not accepted and dropped when its delay ends.
  AudioHandle h = audio.Play("Blip", {.loop = true, .delay = 1});
  EXPECT_FALSE(h);
  EXPECT_EQ(h.seconds, 0);
  EXPECT_FALSE(audio.PlayMusic("Long"));
  EXPECT_EQ(audio.Clip("Blip"), nullptr);
  audio.Stop(h);
  audio.Stop("Blip");
  audio.StopAll();
  audio.SetVolume(h, 0.5f);
  audio.SetMusicEnabled(false);
  Advance(1);
  EXPECT_FALSE(audio.IsPlaying("Blip"));
  EXPECT_EQ(audio.BusyCount(), 0);
  // The pool keeps its size without a device; its players are simply never used.
  EXPECT_EQ(audio.PoolSize(), 4);
}

TEST_F(AudioTest, ASecondSystemLeavesTheOpenDeviceAlone) {
  AudioSystem& first = Open(2);
  ASSERT_TRUE(first.IsOpen());
  AudioHandle h = first.Play("Long", {.loop = true});
  {
    LogRecorder logs;
    // Asks for 8 players where the first system has 2, so a change to the shared mixer would show
    // in the channel count below.
    AudioSystem second({.dataDir = dir_, .players = 8}, time_);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_FALSE(second.Play("Blip"));
    EXPECT_EQ(logs.Count("already in use"), 1);
  }
  // The second one closing must not take the first one's device or channels with it.
  EXPECT_TRUE(first.IsPlaying(h));
  EXPECT_EQ(Mix_Playing(h.player), 1);
  // With -1 the mixer reports its channel count without changing it.
  EXPECT_EQ(Mix_AllocateChannels(-1), 2);
}

// ---- clips ---------------------------------------------------------------------------------

struct BadClip {
  // One clip that cannot be played. The name is what Play is asked for; the log part is text that
  // must appear exactly once however often it is asked.
  const char* name;
  const char* file;      // written into Sounds/ when not null
  const char* contents;
  const char* logPart;
};

class AudioBadClipTest : public AudioTest, public ::testing::WithParamInterface<BadClip> {};

TEST_P(AudioBadClipTest, IsLoggedOnceAndAnsweredWithAnEmptyHandle) {
  const BadClip& c = GetParam();
  // Written before the system opens; rows without a file leave the folder as it is.
  if (c.file) WriteClip(c.file, c.contents);
  AudioSystem& audio = Open(2);
  LogRecorder logs;

  AudioHandle h = audio.Play(c.name);
  EXPECT_FALSE(h);
  EXPECT_EQ(h.seconds, 0);
  EXPECT_EQ(logs.Count(c.logPart), 1);
  // Asked every frame (a tap sound), it stays quiet and takes no player.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(audio.Play(c.name, {.loop = true}));
  // Still 1 after five more requests: a failure is remembered by name, so a sound asked for every
  // frame cannot flood the log.
  EXPECT_EQ(logs.Count(c.logPart), 1);
  EXPECT_EQ(audio.BusyCount(), 0);
  EXPECT_FALSE(audio.IsPlaying(c.name));
  // The calls an empty handle may still meet.
  audio.Stop(h);
  audio.SetVolume(h, 1);
  EXPECT_FALSE(audio.IsPlaying(h));
  EXPECT_EQ(audio.NameOf(h), "");
  // Good clips still play afterwards.
  EXPECT_TRUE(audio.Play("Blip"));
}

// Test names may hold only letters, digits and underscores, which rules out a clip name such as
// "../Escape". Each is built from the kind of row and its index instead: Missing0, Corrupt1,
// Corrupt2, Missing3.
INSTANTIATE_TEST_SUITE_P(Clips, AudioBadClipTest,
                         ::testing::Values(BadClip{"Missing", nullptr, "", "no clip 'Missing'"},
                                           BadClip{"Broken", "Broken.wav", "RIFF-not-a-wave-file", "does not decode"},
                                           BadClip{"Empty", "Empty.ogg", "", "does not decode"},
                                           BadClip{"../Escape", nullptr, "", "refused clip name"}),
                         [](const auto& info) { return std::string(info.param.file ? "Corrupt" : "Missing") +
                                                       std::to_string(info.index); });

TEST_F(AudioTest, ClipsAreLoadedOnceAndSharedByPlayers) {
  AudioSystem& audio = Open(3);
  auto clip = audio.Clip("Long");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "Long");
  EXPECT_NEAR(clip->Seconds(), 0.5, 0.01);
  audio.Play("Long");
  audio.Play("Long");
  // Compares pointers: two plays and a second lookup all share the one decoded clip.
  EXPECT_EQ(audio.Clip("Long"), clip);
  EXPECT_EQ(audio.Clips().Size(), 1u);
  // Clearing the cache while they play must not cut them off: the players hold the clip.
  audio.Clips().Clear();
  EXPECT_TRUE(audio.IsPlaying("Long"));
  // With -1 the mixer counts all its channels, so both sounds are still running after the cache
  // let the clip go.
  EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(AudioTest, OggClipsDecodeAndComeBeforeWav) {
  // Packaged clips are OGG; make one from a sine with the encoder the content build uses.
  WriteClip("Both.wav", SineWav(0.3));
  // The OGG is made from the 0.3 s WAV, and only then is the WAV overwritten with a shorter one.
  // The order matters: a handle of about 0.3 s proves that the OGG was chosen, and the other way
  // round both files would have the same length.
  const std::string cmd = "oggenc -Q -o '" + dir_ + "/Sounds/Both.ogg' '" + dir_ + "/Sounds/Both.wav' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
  WriteClip("Both.wav", SineWav(kShort));  // a different length tells the two files apart
  AudioSystem& audio = Open();
  AudioHandle h = audio.Play("Both");
  ASSERT_TRUE(h);
  EXPECT_NEAR(h.seconds, 0.3, 0.02);
}

TEST(AudioClipNames, StayInsideTheSoundsFolder) {
  // Two dots are refused only as a whole path part, so "a..b" is a plain name. The refused ones
  // are an empty name, an absolute path, a parent step with either kind of slash and a drive
  // prefix.
  for (const char* ok : {"Tap", "Voice11", "Music/Theme", "a..b"}) EXPECT_TRUE(AudioClipCache::IsSafeName(ok)) << ok;
  for (const char* bad : {"", "/etc/passwd", "..", "../x", "a/../../x", "a\\..\\x", "C:x"})
    EXPECT_FALSE(AudioClipCache::IsSafeName(bad)) << bad;
}

// ---- the pool ------------------------------------------------------------------------------

TEST_F(AudioTest, AFullPoolPlaysNothingAndLogs) {
  AudioSystem& audio = Open(3);
  std::vector<AudioHandle> held;
  // Loops, so that no player comes free by itself while the test runs.
  for (int i = 0; i < 3; ++i) held.push_back(audio.Play("Long", {.loop = true}));
  for (const auto& h : held) ASSERT_TRUE(h);

  LogRecorder logs;
  AudioHandle extra = audio.Play("Blip");
  EXPECT_FALSE(extra);
  EXPECT_EQ(extra.seconds, 0);
  EXPECT_FALSE(audio.PlayMusic("Long"));
  // One line for the refused effect and one for the refused music.
  EXPECT_EQ(logs.Count("all 3 players are busy"), 2);
  EXPECT_FALSE(audio.IsPlaying("Blip"));
  for (const auto& h : held) EXPECT_TRUE(audio.IsPlaying(h));
  EXPECT_EQ(Mix_Playing(-1), 3);

  // A stopped player goes back to the pool; its old handle then names nothing.
  audio.Stop(held[1]);
  AudioHandle reused = audio.Play("Blip", {.loop = true});
  ASSERT_TRUE(reused);
  // Only one player was free, so the new sound must land on it. The old and the new handle now
  // share a player number, and something besides that number has to tell them apart.
  EXPECT_EQ(reused.player, held[1].player);
  EXPECT_FALSE(audio.IsPlaying(held[1]));
  EXPECT_EQ(audio.NameOf(held[1]), "");
  // Stopping or muting through the old handle must not reach the sound that now has its player;
  // the volume below is still full.
  audio.Stop(held[1]);
  audio.SetVolume(held[1], 0);
  EXPECT_TRUE(audio.IsPlaying(reused));
  EXPECT_EQ(Mix_Volume(reused.player, -1), MIX_MAX_VOLUME);
}

TEST_F(AudioTest, AFinishedClipFreesItsPlayerEvenWithoutAnUpdate) {
  AudioSystem& audio = Open(1);
  AudioHandle h = audio.Play("Blip");
  ASSERT_TRUE(h);
  // Waits on the mixer alone. With updates running, the player could be freed there, and the test
  // would no longer show that Play looks for finished players itself.
  ASSERT_TRUE(WaitFor([&] { return Mix_Playing(h.player) == 0; }, /*update=*/false));
  // No Update ran since the mixer let go; the next Play still finds the player.
  AudioHandle next = audio.Play("Long");
  ASSERT_TRUE(next);
  // The pool has one player, so this succeeds only if the finished one was taken back.
  EXPECT_EQ(next.player, h.player);
  EXPECT_FALSE(audio.IsPlaying(h));
}

// ---- looping, delays, stopping -------------------------------------------------------------

TEST_F(AudioTest, ALoopKeepsPlayingAfterAOnceClipOfTheSameLengthEnds) {
  AudioSystem& audio = Open();
  AudioHandle once = audio.Play("Blip");
  AudioHandle loop = audio.Play("Blip", {.loop = true});
  ASSERT_TRUE(once);
  ASSERT_TRUE(loop);
  EXPECT_FALSE(audio.Player(once.player).loop);
  EXPECT_TRUE(audio.Player(loop.player).loop);

  ASSERT_TRUE(WaitFor([&] { return !audio.IsPlaying(once); }));
  EXPECT_EQ(audio.Player(once.player).state, State::Free);
  EXPECT_EQ(audio.Player(once.player).name, "");
  // Several more passes of the clip: the loop is still there.
  const auto more = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  // Used as a timer: the condition turns true after 200 ms, about four passes of the 0.05 s clip,
  // and updates keep running meanwhile, so a loop wrongly taken for finished would be freed here.
  WaitFor([&] { return std::chrono::steady_clock::now() > more; });
  EXPECT_TRUE(audio.IsPlaying(loop));
  EXPECT_EQ(Mix_Playing(loop.player), 1);
  EXPECT_EQ(audio.BusyCount(), 1);
}

TEST_F(AudioTest, ADelayedSoundWaitsForTheGameClock) {
  AudioSystem& audio = Open();
  AudioHandle h = audio.Play("Long", {.volume = 0.5f, .delay = 0.5f});
  ASSERT_TRUE(h);
  // The clip's own length; the 0.5 s delay is not added, or this would be 1.
  EXPECT_NEAR(h.seconds, 0.5, 0.01);
  // Busy and named from the start, silent until the delay is over.
  EXPECT_TRUE(audio.IsPlaying("Long"));
  EXPECT_EQ(audio.Player(h.player).state, State::Waiting);
  EXPECT_EQ(Mix_Playing(h.player), 0);

  Advance(0.4);
  EXPECT_EQ(audio.Player(h.player).state, State::Waiting);
  // A frozen game holds it back however long real time runs.
  time_.timeScale = 0;
  Advance(2);
  EXPECT_EQ(audio.Player(h.player).state, State::Waiting);
  time_.timeScale = 1;
  // Game time is now 0.4 + 0 + 0.15 = 0.55 s, past the 0.5 s delay. The two seconds spent frozen
  // added nothing.
  Advance(0.15);
  EXPECT_EQ(audio.Player(h.player).state, State::Playing);
  EXPECT_EQ(Mix_Playing(h.player), 1);
  // The volume given to Play is kept through the wait and applied when the sound starts.
  EXPECT_EQ(Mix_Volume(h.player, -1), MIX_MAX_VOLUME / 2);
}

TEST_F(AudioTest, ADelayedSoundStoppedWhileWaitingNeverStarts) {
  AudioSystem& audio = Open();
  AudioHandle h = audio.Play("Long", {.delay = 0.2f});
  // Stopping by name has to find a player that is still waiting and has no sound in the mixer yet.
  audio.Stop("Long");
  EXPECT_FALSE(audio.IsPlaying(h));
  // Well past the 0.2 s delay, when a start left behind would have fired.
  Advance(0.5);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(audio.BusyCount(), 0);
}

TEST_F(AudioTest, StopByNameStopsEveryPlayerOfThatName) {
  AudioSystem& audio = Open(5);
  AudioHandle a = audio.Play("Long", {.loop = true});
  AudioHandle b = audio.Play("Long", {.loop = true});
  AudioHandle c = audio.Play("Blip", {.loop = true});
  AudioHandle waiting = audio.Play("Long", {.delay = 3});
  EXPECT_NE(a.player, b.player);  // two calls, two players
  // The waiting sound counts as busy although the mixer has only three channels playing.
  EXPECT_EQ(audio.BusyCount(), 4);

  audio.Stop("Long");
  EXPECT_FALSE(audio.IsPlaying("Long"));
  EXPECT_FALSE(audio.IsPlaying(a) || audio.IsPlaying(b) || audio.IsPlaying(waiting));
  EXPECT_TRUE(audio.IsPlaying(c));
  EXPECT_EQ(Mix_Playing(-1), 1);
  // A name nobody plays is ignored and leaves the others running.
  audio.Stop("NotPlaying");
  EXPECT_TRUE(audio.IsPlaying(c));
}

TEST_F(AudioTest, StopAllSparesOnlyTheNamedException) {
  AudioSystem& audio = Open(5);
  audio.PlayMusic("Long");
  audio.Play("Blip", {.loop = true});
  audio.Play("Blip", {.loop = true});
  // The exception is matched by clip name. Without one, as in the second call, everything stops,
  // music included.
  audio.StopAll("Long");
  EXPECT_TRUE(audio.IsPlaying("Long"));
  EXPECT_FALSE(audio.IsPlaying("Blip"));
  audio.StopAll();
  EXPECT_EQ(audio.BusyCount(), 0);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

// ---- switches ------------------------------------------------------------------------------

TEST_F(AudioTest, SoundSwitchRefusesEffectsAndLeavesMusicAlone) {
  AudioSystem& audio = Open();
  AudioHandle music = audio.PlayMusic("Long");
  // The same clip as the music, also looping, so the switches can tell the two apart only by kind
  // and not by name or loop flag.
  AudioHandle effect = audio.Play("Long", {.loop = true});
  audio.SetSoundEnabled(false);
  // The switch is checked when a sound is asked for; sounds already playing are left to run.
  EXPECT_FALSE(audio.Play("Blip"));
  EXPECT_TRUE(audio.IsPlaying(effect));  // already playing: it goes on
  EXPECT_TRUE(audio.IsPlaying(music));
  AudioHandle more = audio.PlayMusic("Blip");
  EXPECT_TRUE(more);
  EXPECT_EQ(audio.Player(more.player).kind, AudioSystem::Kind::Music);
  // PlayMusic loops without being asked to.
  EXPECT_TRUE(audio.Player(more.player).loop);
  audio.SetSoundEnabled(true);
  EXPECT_TRUE(audio.Play("Blip"));
}

TEST_F(AudioTest, MusicSwitchStopsTheLoopsAndRefusesNewOnes) {
  AudioSystem& audio = Open();
  AudioHandle music = audio.PlayMusic("Long");
  AudioHandle effect = audio.Play("Long", {.loop = true});
  audio.SetMusicEnabled(false);
  EXPECT_FALSE(audio.IsPlaying(music));
  // Same clip name and also a loop, yet it goes on: the switch stops players of the music kind
  // only.
  EXPECT_TRUE(audio.IsPlaying(effect));
  EXPECT_FALSE(audio.PlayMusic("Long"));
  EXPECT_TRUE(audio.Play("Blip"));
  audio.SetMusicEnabled(true);
  // The stopped handle stays dead when the switch comes back on; whoever wants music has to ask
  // again.
  EXPECT_FALSE(audio.IsPlaying(music));  // nothing restarts by itself
  EXPECT_TRUE(audio.PlayMusic("Long"));
}

TEST_F(AudioTest, VolumesAreClampedAndReachTheMixer) {
  AudioSystem& audio = Open();
  AudioHandle loud = audio.Play("Long", {.loop = true, .volume = 3});
  AudioHandle quiet = audio.Play("Long", {.loop = true, .volume = -1});
  // A volume of 3 is held at 1 and one of -1 at 0. The mixer's scale ends at MIX_MAX_VOLUME, 128,
  // so the 0.25 set below reaches it as 32.
  EXPECT_EQ(audio.Player(loud.player).volume, 1);
  EXPECT_EQ(Mix_Volume(loud.player, -1), MIX_MAX_VOLUME);
  // The second argument of -1 asks for the channel's volume without setting it.
  EXPECT_EQ(Mix_Volume(quiet.player, -1), 0);
  audio.SetVolume(loud, 0.25f);
  EXPECT_EQ(Mix_Volume(loud.player, -1), MIX_MAX_VOLUME / 4);
  EXPECT_FLOAT_EQ(audio.Player(loud.player).volume, 0.25f);
}

}  // namespace
}  // namespace engine::audiotest

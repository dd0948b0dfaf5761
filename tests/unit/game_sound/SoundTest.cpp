// The sound player over the engine's mixer (dummy driver) with clips written on the spot:
// the switches, playing by name, the fixed pool, which music loop belongs on, the resume
// restart, and the settings popup that stores and applies the switches.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "game/sound/PlayingSound.h"
#include "game/sound/SoundManager.h"
#include "game/ui/popup/settings/SettingsPopupController.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"
#include "tests/unit/game_shell/ShellFixture.h"

namespace {

using CoreSound::PlayingSound;
using CoreSound::SoundManager;
using Screens = CoreSound::SoundManager::ShowingScreens;
using engine::audiotest::SineWav;
using shelltest::Shell;

// Joins the shell's scene to a real mixer and a small player pool. The shell is the first member,
// so it is built before the mixer that uses its clock and folder and is destroyed after it. Tests
// step the world by hand; the manager's Start, and with it the home music, waits for the first
// step.
struct SoundTest : ::testing::Test {
  // Small enough to fill by hand: the home music takes one player and three effects take the rest.
  // The mixer gets 8 players, so it is the pool that runs out first.
  static constexpr int kPool = 4;

  Shell s;
  std::filesystem::path data;
  std::unique_ptr<engine::AudioSystem> audio;
  SoundManager* sm = nullptr;
  Screens screens;  // what the coordinator would report as showing

  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment. It has to be set
    // before the audio system opens its device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Inside the shell's temporary folder, so the shell's destructor deletes the clips too.
    data = s.dir / "data";
    std::filesystem::create_directories(data / "Sounds");
    // The 3 s clips are meant to be still playing when a test looks at them, Tap has a round
    // length to compare with, and Blip is short enough to wait out in real time.
    WriteClip("BGM", 3.0);
    WriteClip("BattleBGM", 3.0);
    WriteClip("Win", 3.0);
    WriteClip("Tap", 1.0);
    WriteClip("Blip", 0.05);
    audio = std::make_unique<engine::AudioSystem>(
        engine::AudioSystem::Options{.dataDir = data.string(), .players = 8}, s.world.time);
    ASSERT_TRUE(audio->IsOpen());
    s.world.Provide<engine::AudioSystem>(audio.get());
    engine::AudioSystem* a = audio.get();
    // The step keeps a plain pointer to the mixer, so the world must not be stepped once TearDown
    // has released it.
    s.world.AddFrameStep(engine::World::Phase::AfterEvents, "audio", [a] { a->Update(); });

    engine::Node* n = s.root->AddChild("SoundManager");
    n->SetActive(false);  // fields of the layout come before Awake
    sm = n->AddComponent<SoundManager>();
    sm->poolTrans = SoundManager::BuildPool(n, kPool);
    // The member is read again at each call, so a test changes what is showing just by assigning
    // to screens.
    sm->showingScreens = [this] { return screens; };
    n->SetActive(true);
  }
  void TearDown() override {
    // Withdrawn before the mixer is destroyed, so the world has no dangling pointer to hand out
    // while the scene goes down.
    s.world.Provide<engine::AudioSystem>(nullptr);
    audio.reset();
    // Shell::Reset clears only the coordinator and the player record, so the sound manager's
    // instance is cleared here before the next test builds its own.
    SoundManager::ResetInstance();
  }

  void WriteClip(const std::string& name, double seconds) {
    std::ofstream(data / "Sounds" / (name + ".wav"), std::ios::binary | std::ios::trunc) << SineWav(seconds);
  }
  // The pooled players that are busy now, by name.
  std::vector<std::string> Busy() const {
    // A pooled node is active exactly while it is taken, and it bears the name of the clip it was
    // given, so the scene tree alone tells what the pool is doing.
    std::vector<std::string> out;
    for (const auto& c : sm->poolTrans->children())
      if (c->activeSelf()) out.push_back(c->name());
    return out;
  }
  int BusyNamed(const std::string& name) const {
    int n = 0;
    for (const auto& b : Busy()) n += b == name;
    return n;
  }
  // Gives the first match in child order, or null when none is busy; with two players on the same
  // clip the second cannot be reached this way.
  PlayingSound* Player(const std::string& name) const {
    for (const auto& c : sm->poolTrans->children())
      if (c->activeSelf() && c->name() == name) return c->GetComponent<PlayingSound>();
    return nullptr;
  }
  // Frames until `done`, bounded so a broken build fails instead of hanging (playback runs in
  // real time on the mixer's thread). Not a speed check.
  bool FramesUntil(const std::function<bool()>& done) {
    // The condition is tested before the deadline, so one that already holds returns true without
    // stepping a frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      // The short sleep gives the mixer's thread real time to play; the step after it runs the
      // mixer's Update and lets the scene react to a clip that has ended.
      SDL_Delay(2);
      s.Step();
    }
    return true;
  }
};

// ---- start, switches, playing by name -------------------------------------------------------

TEST_F(SoundTest, HomeMusicStartsWithThePlayerLoopedAtFullVolume) {
  EXPECT_EQ(Busy(), std::vector<std::string>{}) << "Start runs on the first frame";
  s.Step();
  ASSERT_EQ(Busy(), std::vector<std::string>{"BGM"});
  EXPECT_TRUE(sm->isFirst);
  PlayingSound* bgm = Player("BGM");
  ASSERT_TRUE(audio->IsPlaying(bgm->audioSource));
  const auto info = audio->Player(bgm->audioSource.player);
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.volume, 1);
}

TEST_F(SoundTest, PlaySoundReturnsTheClipLengthOnlyWhenSomethingPlays) {
  s.Step();
  struct Case {
    const char* what;
    int soundStatus;
    const char* name;
    float seconds;
  } cases[] = {
      {"sound on", 1, "Tap", 1.0f},
      {"sound off", 0, "Tap", 0},
      {"missing clip", 1, "Voice12", 0},
      {"name climbing out of Sounds", 1, "../Sounds/Tap", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves a one-second Tap playing; without this stop it would still be counted
    // in the cases that expect none.
    sm->StopSound("Tap");
    s.db->SetSoundStatus(c.soundStatus);
    EXPECT_NEAR(sm->PlaySound(c.name), c.seconds, 0.01);
    EXPECT_EQ(BusyNamed(c.name), c.seconds > 0 ? 1 : 0);
    EXPECT_EQ(audio->IsPlaying(c.name), c.seconds > 0);
    EXPECT_TRUE(sm->CheckPlayingSound("BGM")) << "music is left alone";
    // The home music holds one player throughout, so the total is 2 when Tap plays and 1 when it
    // is refused.
    EXPECT_EQ(static_cast<int>(Busy().size()), c.seconds > 0 ? 2 : 1) << "a refused sound keeps no player";
  }
}

TEST_F(SoundTest, SoundSettingsApplyOptionsAndDelays) {
  s.Step();
  // The arguments after the name are loop, volume and delay in seconds. The player is taken from
  // the pool at once, although the clip waits half a second.
  sm->PlaySound("Win", true, 0.25f, 0.5f);
  PlayingSound* win = Player("Win");
  ASSERT_TRUE(win);
  auto info = audio->Player(win->audioSource.player);
  EXPECT_EQ(info.state, engine::AudioSystem::State::Waiting);
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.volume, 0.25f);
  EXPECT_TRUE(sm->CheckPlayingSound("Win")) << "busy while waiting out its delay";
  // 36 frames of the world's clock pass the 0.5 s delay.
  s.Run(0.6);
  EXPECT_EQ(audio->Player(win->audioSource.player).state, engine::AudioSystem::State::Playing);
}

TEST_F(SoundTest, MusicObeysTheMusicSwitchOnly) {
  s.Step();
  // Clears the home loop that the first step started, so that anything busy below comes from the
  // calls under test.
  sm->StopAllSound();
  s.db->SetMusicStatus(0);
  sm->PlayBGM();
  sm->PlayBattleBGM();
  EXPECT_TRUE(Busy().empty());
  s.db->SetMusicStatus(1);
  s.db->SetSoundStatus(0);
  sm->PlayBattleBGM();
  EXPECT_EQ(Busy(), std::vector<std::string>{"BattleBGM"}) << "sound off does not silence music";
}

// ---- the pool -------------------------------------------------------------------------------

TEST_F(SoundTest, SameSoundTwiceUsesTwoPlayersAndStopSoundStopsBoth) {
  s.Step();
  EXPECT_GT(sm->PlaySound("Win"), 0);
  EXPECT_GT(sm->PlaySound("Win"), 0);
  EXPECT_EQ(BusyNamed("Win"), 2);
  // Two Win players and the home music, counted in the mixer to show that it agrees with the pool.
  EXPECT_EQ(audio->BusyCount(), 3);
  sm->StopSound("Win");
  EXPECT_EQ(Busy(), std::vector<std::string>{"BGM"});
  EXPECT_FALSE(audio->IsPlaying("Win"));
  EXPECT_TRUE(audio->IsPlaying("BGM"));
}

TEST_F(SoundTest, AFullPoolPlaysNothingAndFreesOnStop) {
  s.Step();  // BGM takes one player
  // Counts from 1 because the music already holds a player: three effects bring the pool to its
  // limit of 4.
  for (int i = 1; i < kPool; ++i) EXPECT_GT(sm->PlaySound("Win"), 0);
  EXPECT_EQ(sm->GetPlayingSoundFromPool(), nullptr);
  EXPECT_EQ(sm->PlaySound("Tap"), 0) << "the pool never grows";
  EXPECT_FALSE(audio->IsPlaying("Tap"));
  EXPECT_EQ(static_cast<int>(sm->poolTrans->ChildCount()), kPool);

  // The name passed is the one to spare; without a name, as further down, the music stops as well.
  sm->StopAllSound("BGM");
  EXPECT_EQ(Busy(), std::vector<std::string>{"BGM"});
  EXPECT_NE(sm->GetPlayingSoundFromPool(), nullptr);
  EXPECT_GT(sm->PlaySound("Tap"), 0);
  sm->StopAllSound();
  EXPECT_TRUE(Busy().empty());
  EXPECT_EQ(audio->BusyCount(), 0);
}

TEST_F(SoundTest, AnEndedEffectGivesItsPlayerBackAndALoopKeepsIt) {
  s.Step();
  sm->PlaySound("Blip");
  sm->PlaySound("Blip", true);
  ASSERT_EQ(BusyNamed("Blip"), 2);
  // Clips end by the mixer's real time, not by the world's clock, so this has to wait rather than
  // run a fixed number of frames.
  ASSERT_TRUE(FramesUntil([&] { return BusyNamed("Blip") == 1; }));
  s.Run(0.2);
  EXPECT_EQ(BusyNamed("Blip"), 1) << "the looping one stays busy";
  EXPECT_TRUE(audio->IsPlaying("Blip"));
}

// ---- which loop belongs on ------------------------------------------------------------------

TEST_F(SoundTest, BattleMusicFollowsTheBattleScreens) {
  // A theme id counts only together with the dress-up screen, and only above 0: id 1 wants battle
  // music, while 0 and -1 mean free dressing. The other battle screens want it whatever the id.
  struct Case {
    const char* what;
    Screens screens;
    int themeId;
    bool battle;
  } cases[] = {
      {"nothing showing", {}, -1, false},
      {"theme draw", {.themeDraw = true}, -1, true},
      {"battle intro", {.battleIntro = true}, 3, true},
      {"scoring", {.scoring = true}, 3, true},
      {"battle result", {.battleResult = true}, 3, true},
      {"free dress-up", {.dressUp = true}, -1, false},
      {"free dress-up, theme 0", {.dressUp = true}, 0, false},
      {"dressing for theme 1", {.dressUp = true}, 1, true},
      {"a theme id without the dress-up screen", {}, 7, false},
  };
  s.Step();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rule is checked first by itself, then again through the manager, which gets the screens
    // from the hook and the theme id from the coordinator.
    EXPECT_EQ(SoundManager::WantsBattleMusic(c.screens, c.themeId), c.battle);
    screens = c.screens;
    s.ui->themeId = c.themeId;
    sm->PlaySound("Win");
    // Loops carry over from case to case, so the table's order covers both staying (theme draw to
    // battle intro) and switching (battle result to free dress-up).
    sm->CheckAndPlayBackgroundMusic();
    EXPECT_EQ(BusyNamed("BattleBGM"), c.battle ? 1 : 0);
    EXPECT_EQ(BusyNamed("BGM"), c.battle ? 0 : 1);
    EXPECT_EQ(BusyNamed("Win"), 1) << "effects are left alone";
    // Keeps the count at one for the next case and stops the effects from filling the pool of
    // four.
    sm->StopSound("Win");
  }
}

TEST_F(SoundTest, ALoopAlreadyPlayingIsNotRestartedAndMusicOffStopsBothLoops) {
  s.Step();
  // The handle is copied before the call. A restarted loop would have the same name but another
  // generation, so only the generation can show that playback went on undisturbed.
  const engine::AudioHandle before = Player("BGM")->audioSource;
  sm->CheckAndPlayBackgroundMusic();
  ASSERT_TRUE(Player("BGM"));
  EXPECT_EQ(Player("BGM")->audioSource.generation, before.generation);
  EXPECT_EQ(BusyNamed("BGM"), 1);

  sm->PlayBattleBGM();
  sm->PlaySound("Win");
  s.db->SetMusicStatus(0);
  sm->CheckAndPlayBackgroundMusic();
  // With music off the check stops both loops and starts neither, but an effect in progress plays
  // on.
  EXPECT_EQ(Busy(), std::vector<std::string>{"Win"});
}

TEST_F(SoundTest, ReturningToTheAppRestartsTheLoopForTheScreenOneFrameLater) {
  s.Step();
  sm->PlaySound("Win");
  const uint32_t homeGeneration = Player("BGM")->audioSource.generation;

  s.world.BroadcastPause(true);
  s.Step();
  s.Step();
  EXPECT_EQ(BusyNamed("Win"), 1) << "pausing changes nothing";
  EXPECT_EQ(Player("BGM")->audioSource.generation, homeGeneration);

  // Changed before the return, so the restart finds a battle screen and has to pick another loop
  // than the one playing.
  screens.scoring = true;
  s.world.BroadcastPause(false);
  EXPECT_EQ(BusyNamed("Win"), 1) << "not before the next frame";
  s.Step();
  s.Step();
  // The restart on return clears effects too, unlike CheckAndPlayBackgroundMusic, which leaves
  // them alone.
  EXPECT_EQ(Busy(), std::vector<std::string>{"BattleBGM"});

  // Back on the home screen: the home loop starts again from the top.
  screens = {};
  s.world.BroadcastPause(false);
  s.Step();
  s.Step();
  ASSERT_EQ(Busy(), std::vector<std::string>{"BGM"});
  // The name is the same as at the start, so the new generation is what proves a fresh start.
  EXPECT_NE(Player("BGM")->audioSource.generation, homeGeneration);
}

TEST_F(SoundTest, WithoutAScreenReportTheHomeLoopPlays) {
  // Removed before the first frame, so Start also has to manage without a screen report.
  sm->showingScreens = nullptr;
  s.Step();
  sm->StopAllSound();
  sm->CheckAndPlayBackgroundMusic();
  EXPECT_EQ(Busy(), std::vector<std::string>{"BGM"});
  // A report that throws counts as nothing showing; the exception must not escape, and the home
  // loop stays.
  sm->showingScreens = []() -> Screens { throw std::runtime_error("screen torn down"); };
  sm->CheckAndPlayBackgroundMusic();
  EXPECT_EQ(Busy(), std::vector<std::string>{"BGM"});
}

// ---- the settings popup ---------------------------------------------------------------------

struct SettingsTest : SoundTest {
  CoreUI::SettingsPopupController* popup = nullptr;
  int bannerReloads = 0;

  void SetUp() override {
    // The base goes first: it creates the sound manager and the clips that the popup's switches
    // act on.
    SoundTest::SetUp();
    engine::Node* root = CoreUI::BuildSettingsPopup(s.root);
    popup = root->GetComponent<CoreUI::SettingsPopupController>();
    ASSERT_TRUE(popup && popup->soundSwitch && popup->musicSwitch);
    popup->reloadBanner = [this] { ++bannerReloads; };
    // Runs the sound manager's Start, so each settings test begins with the home music already
    // playing.
    s.Step();
  }
  // A tap on the switch's button, as the pointer would deliver it.
  static void Tap(CoreUI::SwitchUIButtonController* sw) { sw->node().GetComponent<engine::Button>()->onClick.Invoke(); }
};

TEST_F(SettingsTest, ShowReflectsTheStoredSwitchesAndReloadsTheBanner) {
  struct Case {
    int sound, music;
  } cases[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound << " music " << c.music);
    s.db->SetSoundStatus(c.sound);
    s.db->SetMusicStatus(c.music);
    // Show is called once per case on the same popup, so the count is compared with its value just
    // before the call.
    const int reloads = bannerReloads;
    popup->Show();
    EXPECT_TRUE(popup->node().activeSelf());
    EXPECT_EQ(popup->soundSwitch->isOn, c.sound == 1);
    EXPECT_EQ(popup->musicSwitch->isOn, c.music == 1);
    EXPECT_EQ(bannerReloads, reloads + 1);
    // A switch that is on is drawn at full brightness and one that is off at 0.75; the icon is
    // sampled on one switch and the background on the other.
    EXPECT_EQ(popup->soundSwitch->iconImg->color.r, c.sound == 1 ? 1.0f : 0.75f);
    EXPECT_EQ(popup->musicSwitch->bgImg->color.r, c.music == 1 ? 1.0f : 0.75f);
  }
  // The last case stored music as off, yet the loop still plays: Show only displays the stored
  // values, and applying them is left to a tap.
  EXPECT_TRUE(sm->CheckPlayingSound("BGM")) << "showing the popup plays nothing and stops nothing";
  EXPECT_EQ(BusyNamed("Tap"), 0);
}

TEST_F(SettingsTest, TheSoundSwitchStoresItsStateAndSamplesTheTap) {
  popup->Show();
  ASSERT_TRUE(popup->soundSwitch->isOn);
  Tap(popup->soundSwitch.Get());
  EXPECT_EQ(s.db->GetSoundStatus(), 0);
  EXPECT_FALSE(popup->soundSwitch->isOn);
  EXPECT_EQ(sm->PlaySound("Win"), 0) << "later effects are refused";
  EXPECT_TRUE(sm->CheckPlayingSound("BGM")) << "music plays on";

  Tap(popup->soundSwitch.Get());
  EXPECT_EQ(s.db->GetSoundStatus(), 1);
  // The sample is heard only if the new state is stored before the sound is played, since
  // PlaySound refuses while sound is off.
  EXPECT_EQ(BusyNamed("Tap"), 1);
  EXPECT_EQ(s.prefs->GetInt(DataCore::CONFIG::KEY_SOUND, -1), 1) << "kept in the preference store";
}

TEST_F(SettingsTest, TheMusicSwitchStopsEverythingAndRestartsTheRightLoop) {
  popup->Show();
  sm->PlaySound("Win");
  Tap(popup->musicSwitch.Get());
  EXPECT_EQ(s.db->GetMusicStatus(), 0);
  // Wider than the music check, which spares effects: this switch empties the whole pool.
  EXPECT_TRUE(Busy().empty()) << "effects stop with the music";
  sm->PlayBGM();
  EXPECT_TRUE(Busy().empty());

  // Set while the music is off, so switching it on must choose the loop for the current screen
  // instead of resuming the home loop that was stopped.
  screens.battleResult = true;
  Tap(popup->musicSwitch.Get());
  EXPECT_EQ(s.db->GetMusicStatus(), 1);
  EXPECT_EQ(Busy(), std::vector<std::string>{"BattleBGM"});
}

TEST_F(SettingsTest, AFailingBannerReloadDoesNotStopTheShowAndTheCloseButtonsHideThePopup) {
  popup->reloadBanner = [] { throw std::runtime_error("no banner"); };
  // With sound stored as off, the switch assertion below shows that Show still displays the stored
  // state although the reload throws.
  s.db->SetSoundStatus(0);
  for (engine::Button* close : {popup->closeBtn.Get(), popup->backgroundBtn.Get()}) {
    popup->Show();
    EXPECT_TRUE(popup->node().activeSelf());
    EXPECT_FALSE(popup->soundSwitch->isOn);
    s.Run(0.5);  // past the zoom-in, when taps count
    close->onClick.Invoke();
    // Closing takes some frames too, so the popup is checked as hidden only after these; the next
    // round then shows it again for the other button.
    s.Run(0.3);
    EXPECT_FALSE(popup->node().activeSelf());
  }
  EXPECT_EQ(s.db->GetSoundStatus(), 0) << "closing changes no switch";
}

}  // namespace

#pragma once
// The scene's sound player: short effects, voice lines and the two music loops, by name, from
// the packaged clips (Sounds/<name>). Sounds play on a fixed pool of PlayingSound players, the
// children of `poolTrans`; the pool never grows, so with every player busy nothing plays.
// Effects obey the player's sound switch and music the music switch (both in the player record,
// read at the moment of playing). Which loop belongs on follows the screen that is showing:
// battle music through a battle, home music elsewhere.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/extensions/BSingleton.h"
#include "game/sound/PlayingSound.h"

namespace CoreSound {

class SoundManager : public engine::Component, public game::BSingleton<SoundManager> {
 public:
  SoundManager() { RegisterSelf(this); }
  static SoundManager* Instance() { return game::BSingleton<SoundManager>::Instance(); }

  static constexpr const char* BGM = "BGM";
  static constexpr const char* BATTLE_BGM = "BattleBGM";

  engine::Ref<engine::Node> poolTrans;
  bool isFirst = false;

  // Which of the coordinator's battle screens exist and are showing. The coordinator wires
  // this when its screens are made; unset, no battle screen counts as showing.
  struct ShowingScreens {
    bool themeDraw = false;
    bool battleIntro = false;
    bool scoring = false;
    bool battleResult = false;
    bool dressUp = false;
  };
  std::function<ShowingScreens()> showingScreens;

  // When sound is on, plays the clip on a free player; the clip's length in seconds, or 0 when
  // nothing played (sound off, no free player, no such clip).
  float PlaySound(const std::string& soundName, bool isLoop = false, float clipVolume = 1, float delayTime = -1);
  // When music is on, plays the clip looped at full volume, at once.
  void PlayMusic(const std::string& soundName);
  void PlayBGM() { PlayMusic(BGM); }
  void PlayBattleBGM() { PlayMusic(BATTLE_BGM); }

  void StopSound(const std::string& soundId);
  void StopAllSound(const std::string& exceptionId = "");
  bool CheckPlayingSound(const std::string& soundId) const;
  // The first free pooled player, or null.
  PlayingSound* GetPlayingSoundFromPool() const;
  // Starts or switches the background loop for the screen now showing (or stops both loops
  // when music is off); a loop already playing is left running.
  void CheckAndPlayBackgroundMusic();

  // Battle music is wanted through the draw, the intro, the scoring and the result, and on the
  // dress-up screen while dressing for a theme (themeId 1 or more).
  static bool WantsBattleMusic(const ShowingScreens& screens, int themeId);

  // Scene building: `count` free players under a new child "poolTrans" of `parent`.
  static engine::Node* BuildPool(engine::Node* parent, int count);

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  bool Play(const std::string& name, bool isLoop, float clipVolume, float delayTime, float* seconds);
  engine::Task ResumeMusicNextFrame();
  template <typename Fn>
  void ForEachBusy(Fn fn) const;
};

}  // namespace CoreSound

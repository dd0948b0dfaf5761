/*
 * Plays sounds by name on a pool of players and keeps the right background loop running. Play
 * takes the first inactive player and hands it to Init, which marks it busy by activating its node
 * and naming it after the sound; stopping and checking then search the busy players by that name.
 * CheckAndPlayBackgroundMusic combines the music switch, the showing screens and the theme to
 * choose between the two loops.
 */
#include "game/sound/SoundManager.h"

#include <exception>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/UIManager.h"

namespace CoreSound {

namespace {

// The switches default to on, as the player record does, when there is no record.
bool SoundOn() {
  auto* db = DataCore::DataBaseManager::Instance();
  return !db || db->GetSoundStatus() == 1;
}

bool MusicOn() {
  auto* db = DataCore::DataBaseManager::Instance();
  return !db || db->GetMusicStatus() == 1;
}

}  // namespace

void SoundManager::Awake() { isFirst = true; }

void SoundManager::Start() { PlayBGM(); }

template <typename Fn>
void SoundManager::ForEachBusy(Fn fn) const {
  if (!poolTrans) return;
  // A copy: stopping a player changes nothing in the list, but a callback may be reentrant.
  std::vector<PlayingSound*> busy;
  for (const auto& child : poolTrans->children()) {
    if (!child->activeSelf()) continue;
    if (auto* p = child->GetComponent<PlayingSound>()) busy.push_back(p);
  }
  for (auto* p : busy) fn(*p);
}

// Does not reserve the player: it stays free until Init activates its node, so two calls in a row
// return the same one.
PlayingSound* SoundManager::GetPlayingSoundFromPool() const {
  if (!poolTrans) return nullptr;
  for (const auto& child : poolTrans->children()) {
    if (child->activeSelf()) continue;
    if (auto* p = child->GetComponent<PlayingSound>()) return p;
  }
  return nullptr;
}

bool SoundManager::Play(const std::string& name, bool isLoop, float clipVolume, float delayTime, float* seconds) {
  PlayingSound* player = GetPlayingSoundFromPool();
  if (!player) {
    engine::log::Debug("sound: '{}' not played: every pooled player is busy", name);
    return false;
  }
  auto* audio = world().Get<engine::AudioSystem>();
  auto clip = audio ? audio->Clip(name) : nullptr;  // Sounds/<name>; a missing one is logged there
  // Tested before the player is touched, so a missing clip leaves it in the pool.
  if (!clip) return false;
  player->node().SetName(name);
  player->Init(name, clip, isLoop, clipVolume, delayTime);
  // The clip's own length, without delay or repeats: a 2 second clip delayed by 1 second reports
  // 2.
  if (seconds) *seconds = static_cast<float>(clip->Seconds());
  return true;
}

float SoundManager::PlaySound(const std::string& soundName, bool isLoop, float clipVolume, float delayTime) {
  if (!SoundOn()) return 0;
  float seconds = 0;
  return Play(soundName, isLoop, clipVolume, delayTime, &seconds) ? seconds : 0;
}

void SoundManager::PlayMusic(const std::string& soundName) {
  if (!MusicOn()) return;
  // Each call takes another player, even if this music is already running, so
  // CheckAndPlayBackgroundMusic tests for that first.
  Play(soundName, true, 1, -1, nullptr);
}

void SoundManager::StopSound(const std::string& soundId) {
  ForEachBusy([&](PlayingSound& p) {
    if (p.node().name() == soundId) p.StopPlaying();
  });
}

void SoundManager::StopAllSound(const std::string& exceptionId) {
  ForEachBusy([&](PlayingSound& p) {
    if (p.node().name() != exceptionId) p.StopPlaying();
  });
}

bool SoundManager::CheckPlayingSound(const std::string& soundId) const {
  bool found = false;
  ForEachBusy([&](PlayingSound& p) { found = found || p.node().name() == soundId; });
  return found;
}

bool SoundManager::WantsBattleMusic(const ShowingScreens& s, int themeId) {
  // The dress-up screen depends on the theme: themeId 0 or -1 gives false, 1 gives true. The other
  // four screens count whatever the theme is.
  return s.themeDraw || s.battleIntro || s.scoring || s.battleResult || (s.dressUp && themeId >= 1);
}

void SoundManager::CheckAndPlayBackgroundMusic() {
  if (!MusicOn()) {
    StopSound(BGM);
    StopSound(BATTLE_BGM);
    return;
  }
  ShowingScreens screens;
  if (showingScreens) {
    try {
      // If this throws, the assignment does not happen and the flags stay false, which selects the
      // home loop.
      screens = showingScreens();
    } catch (const std::exception& e) {
      engine::log::Warn("sound: reading the showing screens failed: {}", e.what());
    }
  }
  auto* ui = CoreUI::UIManager::Instance();
  const bool battle = WantsBattleMusic(screens, ui ? ui->themeId : -1);
  const char* wanted = battle ? BATTLE_BGM : BGM;
  // Stopping the other loop first gives its player back at once, so the wanted loop can use it
  // even if the pool was full.
  StopSound(battle ? BGM : BATTLE_BGM);
  if (CheckPlayingSound(wanted)) return;
  PlayMusic(wanted);
}

void SoundManager::OnApplicationPause(bool paused) {
  if (paused) return;
  StartCoroutine(ResumeMusicNextFrame());
}

engine::Task SoundManager::ResumeMusicNextFrame() {
  co_await engine::NextFrame();
  // Old players are stopped before the check, which would otherwise find a loop still marked busy
  // and not start it afresh.
  StopAllSound("");
  CheckAndPlayBackgroundMusic();
}

engine::Node* SoundManager::BuildPool(engine::Node* parent, int count) {
  engine::Node* pool = parent->AddChild("poolTrans");
  for (int i = 0; i < count; ++i) {
    engine::Node* n = pool->AddChild("PlayingSound");
    n->AddComponent<PlayingSound>();
    // Inactive means free; a node left active would count as busy and not be handed out.
    n->SetActive(false);
  }
  return pool;
}

}  // namespace CoreSound

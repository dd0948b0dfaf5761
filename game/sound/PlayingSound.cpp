/*
 * Plays one clip through the audio system, with the node's active flag as the busy mark: Init sets
 * it, StopPlaying and Update clear it. Both of those also empty `audioSource`.
 */
#include "game/sound/PlayingSound.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace CoreSound {

engine::AudioSystem* PlayingSound::Audio() const { return world().Get<engine::AudioSystem>(); }

void PlayingSound::Init(const std::string& soundId, std::shared_ptr<const engine::AudioClip> audioClip, bool isLoop,
                        float clipVolume, float delayTime) {
  node().SetName(soundId);
  clip = std::move(audioClip);
  node().SetActive(true);
  // Drops the handle of the previous use, so the early return below cannot leave an old one
  // behind.
  audioSource = {};
  auto* audio = Audio();
  if (!audio || !clip) return;  // nothing sounds: the next Update frees the player
  engine::PlayOptions options;
  options.loop = isLoop;
  options.volume = clipVolume;
  // Negative delays, such as the manager's default of -1, become 0.
  options.delay = delayTime > 0 ? delayTime : 0;
  audioSource = audio->Play(clip->Name(), options);
}

void PlayingSound::StopPlaying() {
  if (auto* audio = Audio(); audio && audioSource) audio->Stop(audioSource);
  audioSource = {};
  node().SetActive(false);
}

void PlayingSound::Update() {
  if (!clip) return;
  auto* audio = Audio();
  if (!audio || !audio->IsPlaying(audioSource)) {
    audioSource = {};
    node().SetActive(false);
  }
}

}  // namespace CoreSound

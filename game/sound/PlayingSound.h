#pragma once
// One pooled player of the sound manager. Free while its node is inactive; while busy its
// node carries the name of the sound it plays, which is how sounds are found and stopped.
// It drives one player of the engine's AudioSystem (its `audioSource`) and gives itself back
// to the pool, by deactivating, once that player has gone quiet.
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace CoreSound {

class PlayingSound : public engine::Component {
 public:
  engine::AudioHandle audioSource;
  std::shared_ptr<const engine::AudioClip> clip;

  // Names the node `soundId`, activates it and starts the clip, after `delayTime` seconds of
  // game time when that is above 0, else at once.
  void Init(const std::string& soundId, std::shared_ptr<const engine::AudioClip> audioClip, bool isLoop,
            float clipVolume, float delayTime);
  // Silences it and returns it to the pool.
  void StopPlaying();

  bool IsBusy() const { return node().activeSelf(); }

 protected:
  void Update() override;

 private:
  engine::AudioSystem* Audio() const;
};

}  // namespace CoreSound

#pragma once
// Sound effects and music loops by clip name, on SDL_mixer, through a fixed pool of players.
//
//   AudioSystem audio({.dataDir = data.Root(), .players = 16}, world.time);
//   world.Provide<AudioSystem>(&audio);
//   world.AddFrameStep(World::Phase::AfterEvents, "audio", [&] { audio.Update(); });
//   audio.Play("Tap");
//   audio.PlayMusic("Theme");
//
// Each player is one mixer channel. A player is busy from Play until its clip ends (once) or
// it is stopped (looped); while busy it carries the clip's name, which is how sounds are found,
// stopped and tested. The pool never grows: with every player busy, Play logs and plays nothing.
//
// Delays run on the game clock (Time::time, so a paused game holds delayed sounds back); the
// clip itself plays in real time once started. Update() starts due players and frees finished
// ones; a finished player is also reclaimed when a new sound needs it, so a late Update never
// starves the pool.
//
// A long clip (music) streams on SDL_mixer's one music stream instead of a channel: starting a
// second streamed clip ends the first. Clips handed to Preload decode on a worker; a sound
// asked for while its clip is still decoding waits (busy, Waiting) and starts once it is ready,
// or frees its player with a log line if it does not decode. Nothing waits on the worker
// unless the options say so (the virtual clock).
//
// Failure is never fatal: when the device cannot open (no sound card, an unknown
// SDL_AUDIODRIVER) the system logs once and every call does nothing; a missing or corrupt clip
// is logged and answered with an empty handle. Handles carry a generation: once their player
// is reused, calls on an old handle do nothing.
//
// SDL_mixer has one device per process: while one AudioSystem has it open, a second one stays
// closed (logged). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/core/Time.h"

namespace engine {

struct AudioHandle {
  int player = -1;
  uint32_t generation = 0;  // 0 never names a busy player
  float seconds = 0;        // the clip's length; 0 when nothing was played

  explicit operator bool() const { return player >= 0 && generation != 0; }
};

struct PlayOptions {
  bool loop = false;
  float volume = 1;  // 0..1, clamped
  float delay = 0;   // game seconds before it starts; 0 or less starts at once
};

class AudioSystem {
 public:
  struct Options {
    std::string dataDir;  // clips are <dataDir>/Sounds/<name>.ogg or .wav
    int players = 16;
    int frequency = 44100;
    int chunkSize = 1024;  // device buffer in sample frames: latency against underruns
    AudioClipCache::ClipReader read;  // how clip files are read (empty: straight from dataDir)
    double streamAboveSeconds = AudioClipCache::kStreamAboveSeconds;  // longer clips stream
    bool waitForDecodes = false;  // a clip still on the worker is waited for (virtual clock)
  };
  enum class Kind : uint8_t { Effect, Music };
  enum class State : uint8_t { Free, Waiting, Playing };
  struct PlayerInfo {
    State state = State::Free;
    Kind kind = Kind::Effect;
    std::string name;  // empty when free
    bool loop = false;
    float volume = 0;
  };

  AudioSystem(Options options, const Time& time);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Whether the device opened; when false every call below is a no-op.
  bool IsOpen() const { return open_; }

  // ---- switches ------------------------------------------------------------------------
  // Effects: off refuses later Play calls; sounds already playing finish.
  void SetSoundEnabled(bool on) { soundOn_ = on; }
  bool SoundEnabled() const { return soundOn_; }
  // Music: off stops the music playing now and refuses later PlayMusic calls. Turning it on
  // starts nothing; the caller knows which loop belongs on.
  void SetMusicEnabled(bool on);
  bool MusicEnabled() const { return musicOn_; }

  // ---- playing -------------------------------------------------------------------------
  // An effect on a free player; empty when sound is off, the pool is full or the clip is missing.
  AudioHandle Play(std::string_view name, PlayOptions options = {});
  // A music loop at full volume, at once; empty when music is off (or as Play).
  AudioHandle PlayMusic(std::string_view name);

  void Stop(const AudioHandle& handle);
  // Stops every busy player with this name.
  void Stop(std::string_view name);
  // Stops every busy player except those named `except` (empty: none spared).
  void StopAll(std::string_view except = {});
  // The volume of a busy player (0..1, clamped).
  void SetVolume(const AudioHandle& handle, float volume);

  // Busy: waiting out its delay or sounding.
  bool IsPlaying(const AudioHandle& handle) const;
  bool IsPlaying(std::string_view name) const;
  // The name a busy handle plays; empty otherwise.
  std::string NameOf(const AudioHandle& handle) const;

  // Starts players whose delay is over and frees those whose clip ended. Once a frame.
  void Update();

  // ---- pool and clips ------------------------------------------------------------------
  int PoolSize() const { return static_cast<int>(players_.size()); }
  int BusyCount() const;
  PlayerInfo Player(int index) const;
  // The clip by name (loaded and cached); null when missing or the device is closed. A clip
  // given to Preload may come back still Decoding.
  std::shared_ptr<const AudioClip> Clip(std::string_view name);
  // Decodes these clips on a worker thread (nothing when the device is closed).
  void Preload(const std::vector<std::string>& names);
  AudioClipCache& Clips() { return clips_; }

 private:
  struct Slot {
    State state = State::Free;
    Kind kind = Kind::Effect;
    uint32_t generation = 0;
    bool loop = false;
    float volume = 1;
    double startAt = 0;
    std::string name;
    std::shared_ptr<const AudioClip> clip;
  };

  AudioHandle Start(std::string_view name, Kind kind, PlayOptions options);
  int FreePlayer();
  bool Begin(int index);  // hands a waiting player to the mixer
  bool BeginStream(int index);
  void Release(int index);
  // True while busy; a player whose clip has ended is released here.
  bool Refresh(int index) const;
  Slot* Busy(const AudioHandle& handle) const;

  const Time& time_;
  AudioClipCache clips_;
  mutable std::vector<Slot> players_;
  uint32_t nextGeneration_ = 1;
  mutable int streamOwner_ = -1;  // the player the music stream plays for
  bool open_ = false;
  bool soundOn_ = true;
  bool musicOn_ = true;
};

}  // namespace engine

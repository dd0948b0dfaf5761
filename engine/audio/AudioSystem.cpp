/*
 * Plays named clips through a fixed array of slots whose index doubles as the SDL_mixer channel
 * number. Start fills a slot and either hands it to the mixer at once or leaves it Waiting for
 * Update; Begin then sends an ordinary clip to the slot's channel and a streamed one to the single
 * music stream, whose holder is streamOwner_. The mixer is polled through Refresh to learn that a
 * clip has ended, so no callback touches the slots.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The mixer is one device per process; the system that opened it owns it.
bool g_deviceTaken = false;

int MixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

AudioSystem::AudioSystem(Options options, const Time& time)
    : time_(time), clips_(options.dataDir, options.read, options.streamAboveSeconds) {
  clips_.WaitForDecodes(options.waitForDecodes);
  const int players = std::max(options.players, 0);
  players_.resize(static_cast<size_t>(players));
  if (g_deviceTaken) {
    log::Warn("audio: the device is already in use by another audio system; this one stays silent");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warn("audio: no audio driver ({}); sound is off for this run", SDL_GetError());
    return;
  }
  // OGG support is loaded on demand; without it .ogg clips fail to decode (logged per clip).
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log::Warn("audio: no OGG decoder: {}", Mix_GetError());
  if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSize) != 0) {
    log::Warn("audio: the device did not open ({}); sound is off for this run", Mix_GetError());
    // Both initialisations are undone here because the destructor returns early while open_ is
    // false.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(players);
  open_ = true;
  g_deviceTaken = true;
  log::Info("audio: {} on '{}', {} players", options.frequency, SDL_GetCurrentAudioDriver(), players);
}

AudioSystem::~AudioSystem() {
  // A system that did not open the device must not close it: another one may be using it, and
  // g_deviceTaken is that one's claim.
  if (!open_) return;
  clips_.StopWorker();
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Chunks go before the device closes.
  players_.clear();
  clips_.Clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_deviceTaken = false;
}

void AudioSystem::SetMusicEnabled(bool on) {
  musicOn_ = on;
  if (on) return;
  // Waiting slots are released too, so music that is still decoding does not start after the
  // switch went off.
  for (size_t i = 0; i < players_.size(); ++i)
    if (players_[i].state != State::Free && players_[i].kind == Kind::Music) Release(static_cast<int>(i));
}

AudioHandle AudioSystem::Play(std::string_view name, PlayOptions options) {
  if (!soundOn_) return {};
  return Start(name, Kind::Effect, options);
}

AudioHandle AudioSystem::PlayMusic(std::string_view name) {
  if (!musicOn_) return {};
  return Start(name, Kind::Music, PlayOptions{.loop = true, .volume = 1, .delay = 0});
}

AudioHandle AudioSystem::Start(std::string_view name, Kind kind, PlayOptions options) {
  if (!open_) {
    log::Debug("audio: '{}' not played (no device)", name);
    return {};
  }
  const int index = FreePlayer();
  if (index < 0) {
    log::Warn("audio: '{}' not played: all {} players are busy", name, players_.size());
    return {};
  }
  auto clip = clips_.Get(name);
  if (!clip) return {};  // logged by the cache

  Slot& s = players_[static_cast<size_t>(index)];
  s.state = State::Waiting;
  s.kind = kind;
  s.generation = nextGeneration_++;
  // Skips 0 when the 32-bit counter wraps, since a handle with generation 0 tests as empty.
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  s.loop = options.loop;
  s.volume = std::clamp(options.volume, 0.0f, 1.0f);
  // At game time 10 a delay of 0.5 makes the slot due at 10.5; a negative delay counts as none.
  s.startAt = time_.time + std::max(options.delay, 0.0f);
  s.name = std::string(name);
  s.clip = std::move(clip);
  // Built before Begin, because a failed start releases the slot and drops the clip whose length
  // is read here.
  AudioHandle handle{index, s.generation, static_cast<float>(s.clip->Seconds())};
  // A clip still decoding starts from Update once it is ready.
  if (options.delay <= 0 && s.clip->Ready() && !Begin(index)) return {};
  return handle;
}

int AudioSystem::FreePlayer() {
  for (size_t i = 0; i < players_.size(); ++i)
    if (!Refresh(static_cast<int>(i))) return static_cast<int>(i);
  return -1;
}

bool AudioSystem::Begin(int index) {
  Slot& s = players_[static_cast<size_t>(index)];
  if (s.clip->Streamed()) return BeginStream(index);
  // A channel keeps the volume of whatever it played before, so it is set before the clip starts.
  Mix_Volume(index, MixerVolume(s.volume));
  if (Mix_PlayChannel(index, s.clip->Chunk(), s.loop ? -1 : 0) < 0) {
    log::Warn("audio: '{}' did not start: {}", s.name, Mix_GetError());
    Release(index);
    return false;
  }
  s.state = State::Playing;
  return true;
}

// SDL_mixer has one music stream: the player that takes it ends the one that had it.
bool AudioSystem::BeginStream(int index) {
  Slot& s = players_[static_cast<size_t>(index)];
  if (streamOwner_ >= 0 && streamOwner_ != index) {
    log::Debug("audio: '{}' takes the music stream from '{}'", s.name, players_[size_t(streamOwner_)].name);
    // Must run while streamOwner_ still names the old player, as Release halts the music only for
    // the current owner.
    Release(streamOwner_);
  }
  Mix_VolumeMusic(MixerVolume(s.volume));
  // Mix_PlayMusic counts plays, so 1 sounds once; Mix_PlayChannel counts repeats and takes 0 for
  // the same result.
  if (Mix_PlayMusic(s.clip->Music(), s.loop ? -1 : 1) != 0) {
    log::Warn("audio: '{}' did not start: {}", s.name, Mix_GetError());
    Release(index);
    return false;
  }
  streamOwner_ = index;
  s.state = State::Playing;
  return true;
}

// Only a Playing slot has something to halt in the mixer; a Waiting one is just cleared. The
// generation is left alone: old handles already fail because the slot is Free, and the next Start
// gives it a new number.
void AudioSystem::Release(int index) {
  Slot& s = players_[static_cast<size_t>(index)];
  if (s.state == State::Playing && streamOwner_ == index) {
    Mix_HaltMusic();
    streamOwner_ = -1;
  } else if (s.state == State::Playing) {
    Mix_HaltChannel(index);
  }
  s.state = State::Free;
  s.name.clear();
  s.clip.reset();
}

// Frees an ended slot from a const method, which is why players_ and streamOwner_ are mutable: a
// plain query may be the first to notice the end. A Waiting slot counts as busy without asking the
// mixer, whose channel is still silent.
bool AudioSystem::Refresh(int index) const {
  Slot& s = players_[static_cast<size_t>(index)];
  if (s.state == State::Playing && (streamOwner_ == index ? Mix_PlayingMusic() : Mix_Playing(index)) == 0) {
    // The channel has stopped by itself: the clip ended.
    if (streamOwner_ == index) streamOwner_ = -1;
    s.state = State::Free;
    s.name.clear();
    s.clip.reset();
  }
  return s.state != State::Free;
}

// Null unless the handle's slot is in range, still busy and of the same generation. A handle for
// player 3, generation 7, stops matching once player 3 is restarted as generation 8.
AudioSystem::Slot* AudioSystem::Busy(const AudioHandle& handle) const {
  if (!handle || handle.player >= static_cast<int>(players_.size())) return nullptr;
  Slot& s = players_[static_cast<size_t>(handle.player)];
  if (s.generation != handle.generation || !Refresh(handle.player)) return nullptr;
  return &s;
}

void AudioSystem::Stop(const AudioHandle& handle) {
  if (Busy(handle)) Release(handle.player);
}

void AudioSystem::Stop(std::string_view name) {
  for (size_t i = 0; i < players_.size(); ++i)
    if (Refresh(static_cast<int>(i)) && players_[i].name == name) Release(static_cast<int>(i));
}

void AudioSystem::StopAll(std::string_view except) {
  for (size_t i = 0; i < players_.size(); ++i)
    if (Refresh(static_cast<int>(i)) && (except.empty() || players_[i].name != except))
      Release(static_cast<int>(i));
}

void AudioSystem::SetVolume(const AudioHandle& handle, float volume) {
  Slot* s = Busy(handle);
  if (!s) return;
  // Stored even when nothing is sounding yet, since Begin reads a Waiting player's volume from the
  // slot.
  s->volume = std::clamp(volume, 0.0f, 1.0f);
  if (s->state == State::Playing && streamOwner_ == handle.player) Mix_VolumeMusic(MixerVolume(s->volume));
  else if (s->state == State::Playing) Mix_Volume(handle.player, MixerVolume(s->volume));
}

bool AudioSystem::IsPlaying(const AudioHandle& handle) const { return Busy(handle) != nullptr; }

bool AudioSystem::IsPlaying(std::string_view name) const {
  for (size_t i = 0; i < players_.size(); ++i)
    if (Refresh(static_cast<int>(i)) && players_[i].name == name) return true;
  return false;
}

std::string AudioSystem::NameOf(const AudioHandle& handle) const {
  const Slot* s = Busy(handle);
  return s ? s->name : std::string();
}

void AudioSystem::Update() {
  for (size_t i = 0; i < players_.size(); ++i) {
    const int index = static_cast<int>(i);
    if (!Refresh(index)) continue;
    Slot& s = players_[i];
    if (s.state != State::Waiting) continue;
    // Checked before the delay, so a clip that cannot play frees its slot without waiting for
    // startAt.
    if (s.clip->state() == AudioClip::State::Failed) {
      log::Warn("audio: '{}' not played: its clip did not decode", s.name);
      Release(index);
    } else if (s.clip->Ready() && time_.time >= s.startAt) {
      // The result can be ignored, as a failed start has already released the slot. A streamed
      // clip may release another slot too: if players 2 and 5 come due in one pass, 2 starts and
      // is ended when 5 takes the stream.
      Begin(index);
    }
  }
}

int AudioSystem::BusyCount() const {
  int n = 0;
  for (size_t i = 0; i < players_.size(); ++i) n += Refresh(static_cast<int>(i)) ? 1 : 0;
  return n;
}

AudioSystem::PlayerInfo AudioSystem::Player(int index) const {
  if (index < 0 || index >= static_cast<int>(players_.size()) || !Refresh(index)) return {};
  const Slot& s = players_[static_cast<size_t>(index)];
  return PlayerInfo{s.state, s.kind, s.name, s.loop, s.volume};
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(std::string_view name) {
  if (!open_) return nullptr;
  return clips_.Get(name);
}

void AudioSystem::Preload(const std::vector<std::string>& names) {
  if (open_) clips_.Prefetch(names);
}

}  // namespace engine

#include "engine/audio/AudioClips.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, double seconds)
    : name_(std::move(name)), chunk_(chunk), seconds_(seconds) {}

// Freeing a chunk halts any channel still playing it; players hold their clip, so that never
// cuts a sound short.
AudioClip::~AudioClip() { Mix_FreeChunk(chunk_); }

bool AudioClipCache::IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos) return false;
  size_t begin = 0;
  while (begin <= name.size()) {
    size_t end = name.find_first_of("/\\", begin);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

std::shared_ptr<const AudioClip> AudioClipCache::Get(std::string_view name) {
  if (auto it = clips_.find(std::string(name)); it != clips_.end()) return it->second;
  std::string key(name);
  auto clip = Load(key);
  clips_.emplace(std::move(key), clip);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClipCache::Load(const std::string& name) const {
  if (!IsSafeName(name)) {
    log::Warn("audio: refused clip name '{}' (it would leave the {} folder)", name, kFolder);
    return nullptr;
  }
  const std::string base = dataDir_.empty() ? std::string(kFolder) : dataDir_ + "/" + kFolder;
  for (const char* ext : {".ogg", ".wav"}) {
    const std::string path = base + "/" + name + ext;
    // RWops rather than a file check: on Android the clips live inside the package.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) continue;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
      log::Warn("audio: clip '{}' at {} does not decode: {}", name, path, Mix_GetError());
      return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    double seconds = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
      const double frameBytes = double(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
      seconds = chunk->alen / (frameBytes * freq);
    }
    log::Debug("audio: loaded '{}' ({:.3f} s) from {}", name, seconds, path);
    return std::make_shared<AudioClip>(name, chunk, seconds);
  }
  log::Warn("audio: no clip '{}' (looked for {}/{}.ogg and .wav)", name, base, name);
  return nullptr;
}

}  // namespace engine

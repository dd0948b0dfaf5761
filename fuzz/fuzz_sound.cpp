// The sound loader's entry point: the Ogg/WAV check and, when it passes, SDL_mixer's decode
// (on the dummy audio driver), as a clip is loaded.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "engine/audio/AudioClips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  static const bool open = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  }();
  const auto bytes = fuzzsupport::Text(data, size);
  if (!engine::AudioClipCache::CheckClip(bytes).empty() || !open) return 0;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr) Mix_FreeChunk(chunk);
  return 0;
}

// The sound loader's entry point: the Ogg/WAV check on any bytes, and SDL_mixer's decode (on
// the dummy audio driver) of what the program lets through to it. The program reads clips
// through the data folder, whose checksum list pins every packaged clip, so only bytes with a
// packaged clip's CRC-32 reach the decoder: libvorbis divides by zero on a crafted setup header
// whose page CRCs are forged (this target found one; see the audio tests).
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <set>

#include "fuzz/FuzzSupport.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Crc32.h"
#include "engine/storage/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  static const bool open = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  }();
  static const std::set<uint32_t> packaged = [] {
    std::set<uint32_t> crcs;
    if (auto list = engine::files::ReadFile(fuzzsupport::DataDir() + "/checksums.txt"))
      for (size_t at = 0; at < list->size();) {
        const size_t end = std::min(list->find('\n', at), list->size());
        const std::string line = list->substr(at, end - at);
        if (line.find(" Sounds/") == 8) crcs.insert(static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 16)));
        at = end + 1;
      }
    return crcs;
  }();
  const auto bytes = fuzzsupport::Text(data, size);
  if (!engine::AudioClipCache::CheckClip(bytes).empty() || !open) return 0;
  if (!packaged.count(engine::Crc32(data, size))) return 0;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr) Mix_FreeChunk(chunk);
  return 0;
}

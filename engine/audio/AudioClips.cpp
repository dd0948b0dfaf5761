#include "engine/audio/AudioClips.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"

namespace engine {
namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The Ogg page CRC: polynomial 0x04C11DB7, not reflected, no initial or final inversion.
uint32_t OggCrc(const uint8_t* p, size_t n, uint32_t crc = 0) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
      t[i] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

std::string CheckOgg(const uint8_t* b, size_t size) {
  constexpr size_t kHeader = 27;
  // Clips are decoded whole into memory; the game's longest track is under two minutes.
  constexpr double kMaxSeconds = 600;
  size_t pos = 0;
  int pages = 0;
  uint8_t lastFlags = 0;
  uint32_t rate = 0;
  int64_t lastGranule = -1;
  while (pos < size) {
    if (size - pos < kHeader) return fmt::format("it is cut short inside the page header at byte {}", pos);
    if (std::memcmp(b + pos, "OggS", 4) != 0) return fmt::format("byte {} should start a page but does not", pos);
    if (b[pos + 4] != 0) return fmt::format("the page at byte {} has an unknown version {}", pos, b[pos + 4]);
    const size_t segments = b[pos + 26];
    if (size - pos - kHeader < segments) return fmt::format("it is cut short inside the page at byte {}", pos);
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += b[pos + kHeader + i];
    const size_t length = kHeader + segments + body;
    if (length > size - pos)
      return fmt::format("it is cut short: the page at byte {} needs {} bytes, {} are left", pos, length, size - pos);
    // The CRC covers the page with its own CRC field read as zeros.
    static constexpr uint8_t kZeros[4] = {0, 0, 0, 0};
    uint32_t crc = OggCrc(b + pos, 22);
    crc = OggCrc(kZeros, 4, crc);
    crc = OggCrc(b + pos + 26, length - 26, crc);
    if (crc != Le32(b + pos + 22)) return fmt::format("the page at byte {} fails its CRC (damaged data)", pos);
    const uint8_t flags = b[pos + 5];
    if (pages == 0 && !(flags & 0x02)) return "its first page does not open a stream";
    // The Vorbis identification header opens the first page: "\x01vorbis", version, channels, rate.
    const uint8_t* packet = b + pos + kHeader + segments;
    if (pages == 0 && body >= 16 && std::memcmp(packet, "\x01vorbis", 7) == 0) rate = Le32(packet + 12);
    lastFlags = flags;
    lastGranule = static_cast<int64_t>(uint64_t(Le32(b + pos + 6)) | uint64_t(Le32(b + pos + 10)) << 32);
    ++pages;
    pos += length;
  }
  if (pages == 0) return "it is empty (0 bytes)";
  if (!(lastFlags & 0x04)) return "it is cut short (its last page does not end the stream)";
  if (rate > 0 && lastGranule > 0 && double(lastGranule) / rate > kMaxSeconds)
    return fmt::format("it claims {:.0f} minutes of sound, more than the limit of {:.0f}", double(lastGranule) / rate / 60,
                       kMaxSeconds / 60);
  return {};
}

// RIFF chunks from byte 12: each inside the file, "fmt " present, "data" present and whole
// (SDL's reader plays a cut file up to where it ends, without a word).
std::string CheckWav(const uint8_t* b, size_t size) {
  bool format = false;
  for (size_t pos = 12; pos < size;) {
    if (size - pos < 8) return fmt::format("it is cut short inside the chunk header at byte {}", pos);
    const std::string id(reinterpret_cast<const char*>(b + pos), 4);
    const size_t length = Le32(b + pos + 4);
    if (length > size - pos - 8)
      return fmt::format("it is cut short: the '{}' chunk at byte {} needs {} bytes, {} are left", id, pos, length + 8,
                         size - pos);
    if (id == "fmt ") format = true;
    if (id == "data") {
      if (!format) return "its sound data comes before its format";
      return length == 0 ? "it holds no sound" : "";
    }
    pos += 8 + length + (length & 1);
  }
  return format ? "it is cut short (no sound data)" : "it has no format chunk";
}

// The whole file through SDL's stream (on Android the clips live inside the package);
// nullopt when it cannot be opened.
std::optional<std::string> ReadClipFile(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return std::nullopt;
  std::string bytes;
  char chunk[64 * 1024];
  for (;;) {
    const size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
    if (n == 0) break;
    bytes.append(chunk, n);
  }
  SDL_RWclose(rw);
  return bytes;
}

}  // namespace

std::string AudioClipCache::CheckClip(std::string_view bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  if (size == 0) return "it is empty (0 bytes)";
  if (size >= 4 && std::memcmp(b, "OggS", 4) == 0) return CheckOgg(b, size);
  if (size >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0) return CheckWav(b, size);
  return fmt::format("it is not an OGG or WAV clip ({} bytes)", size);
}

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
    const auto bytes = read_ ? read_(std::string(kFolder) + "/" + name + ext) : ReadClipFile(path);
    std::error_code ec;
    if (!bytes && read_ && std::filesystem::is_regular_file(path, ec)) return nullptr;  // refused; the reader said why
    if (!bytes) continue;
    if (const std::string problem = CheckClip(*bytes); !problem.empty()) {
      log::Warn("audio: clip '{}' at {} does not decode: {}", name, path, problem);
      return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk || chunk->alen == 0) {
      log::Warn("audio: clip '{}' at {} does not decode: {}", name, path, chunk ? "it holds no sound" : Mix_GetError());
      if (chunk) Mix_FreeChunk(chunk);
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

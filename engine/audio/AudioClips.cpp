/*
 * Loads clips by name, on the caller's thread through Get or on one worker through Prefetch; both
 * paths end in Load. Load checks the bytes, then opens a music stream over the compressed data or
 * decodes them into a chunk, and publishes the outcome through the clip's atomic state. The mutex
 * guards the queue, the in-flight count and the stop flag, while the clip map stays with the
 * thread calling Get and Prefetch. One condition variable both wakes the worker and ends Get's
 * wait.
 */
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

// Little-endian whatever the host: bytes 44 AC 00 00 read as 44100.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The Ogg page CRC: polynomial 0x04C11DB7, not reflected, no initial or final inversion.
uint32_t OggCrc(const uint8_t* p, size_t n, uint32_t crc = 0) {
  // Built on the first call; C++ makes that initialisation thread-safe, which matters because Load
  // runs on the worker as well as on the caller's thread.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
      t[i] = c;
    }
    return t;
  }();
  // Passing an earlier result as `crc` continues it, so separate ranges can be summed as if they
  // were contiguous.
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

std::string CheckOgg(const uint8_t* b, size_t size, double* seconds) {
  constexpr size_t kHeader = 27;
  // The game's longest track is under two minutes; a longer claim is a crafted header.
  constexpr double kMaxSeconds = 600;
  size_t pos = 0;
  int pages = 0;
  uint8_t lastFlags = 0;
  uint32_t rate = 0;
  int64_t lastGranule = -1;
  while (pos < size) {
    // Bounds are tested as size - pos, which cannot wrap because pos < size here; each test must
    // pass before the bytes it covers are read.
    if (size - pos < kHeader) return fmt::format("it is cut short inside the page header at byte {}", pos);
    if (std::memcmp(b + pos, "OggS", 4) != 0) return fmt::format("byte {} should start a page but does not", pos);
    if (b[pos + 4] != 0) return fmt::format("the page at byte {} has an unknown version {}", pos, b[pos + 4]);
    const size_t segments = b[pos + 26];
    if (size - pos - kHeader < segments) return fmt::format("it is cut short inside the page at byte {}", pos);
    size_t body = 0;
    // The segment table holds one length byte per segment: entries 255, 255, 10 make a 520-byte
    // body and a page of 27 + 3 + 520 = 550 bytes.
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
    // 16 bytes are needed because the rate occupies packet bytes 12 to 15. Without a match `rate`
    // stays 0, which the divisions below test for.
    if (pages == 0 && body >= 16 && std::memcmp(packet, "\x01vorbis", 7) == 0) rate = Le32(packet + 12);
    lastFlags = flags;
    // The granule position counts samples up to the end of the page, so the last page gives the
    // length: 441000 at a rate of 44100 is 10 seconds.
    lastGranule = static_cast<int64_t>(uint64_t(Le32(b + pos + 6)) | uint64_t(Le32(b + pos + 10)) << 32);
    ++pages;
    pos += length;
  }
  if (pages == 0) return "it is empty (0 bytes)";
  if (!(lastFlags & 0x04)) return "it is cut short (its last page does not end the stream)";
  if (rate > 0 && lastGranule > 0 && double(lastGranule) / rate > kMaxSeconds)
    return fmt::format("it claims {:.0f} minutes of sound, more than the limit of {:.0f}", double(lastGranule) / rate / 60,
                       kMaxSeconds / 60);
  if (seconds && rate > 0 && lastGranule > 0) *seconds = double(lastGranule) / rate;
  return {};
}

// RIFF chunks from byte 12: each inside the file, "fmt " present, "data" present and whole
// (SDL's reader plays a cut file up to where it ends, without a word).
std::string CheckWav(const uint8_t* b, size_t size, double* seconds) {
  bool format = false;
  uint32_t byteRate = 0;
  for (size_t pos = 12; pos < size;) {
    if (size - pos < 8) return fmt::format("it is cut short inside the chunk header at byte {}", pos);
    const std::string id(reinterpret_cast<const char*>(b + pos), 4);
    const size_t length = Le32(b + pos + 4);
    if (length > size - pos - 8)
      return fmt::format("it is cut short: the '{}' chunk at byte {} needs {} bytes, {} are left", id, pos, length + 8,
                         size - pos);
    if (id == "fmt ") {
      format = true;
      // The byte rate sits 8 bytes into the chunk's body, 16 from its header, so the body must
      // hold at least 12 bytes.
      if (length >= 12) byteRate = Le32(b + pos + 16);
    }
    if (id == "data") {
      if (!format) return "its sound data comes before its format";
      if (length == 0) return "it holds no sound";
      // For example, 352800 bytes at 176400 bytes a second last 2 seconds.
      if (seconds && byteRate > 0) *seconds = double(length) / byteRate;
      return "";
    }
    // RIFF pads odd chunks to an even length: a 5-byte body moves on by 8 + 5 + 1 = 14.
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

std::string AudioClipCache::CheckClip(std::string_view bytes, double* seconds) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  // Cleared before any check, so a clip refused early reports 0 and not a stale value.
  if (seconds) *seconds = 0;
  if (size == 0) return "it is empty (0 bytes)";
  if (size >= 4 && std::memcmp(b, "OggS", 4) == 0) return CheckOgg(b, size, seconds);
  if (size >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0)
    return CheckWav(b, size, seconds);
  return fmt::format("it is not an OGG or WAV clip ({} bytes)", size);
}

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, double seconds)
    : name_(std::move(name)), state_(State::Ready), chunk_(chunk), seconds_(seconds) {}

AudioClip::AudioClip(std::string name) : name_(std::move(name)) {}

// Freeing a chunk halts any channel still playing it, and freeing a music halts the stream;
// players hold their clip, so that never cuts a sound short.
AudioClip::~AudioClip() {
  // Runs before the members are destroyed, so `bytes_` still exists while the music that reads
  // from it is freed.
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
}

void AudioClip::Decoded(Mix_Chunk* chunk, double seconds) {
  chunk_ = chunk;
  seconds_ = seconds;
  // The release store comes last: a thread that sees Ready through the acquire load in state()
  // also sees the chunk and its length.
  state_.store(State::Ready, std::memory_order_release);
}

bool AudioClip::Stream(std::string bytes, double seconds) {
  bytes_ = std::move(bytes);
  // SDL reads this memory in place without copying, so the bytes must already be in the member.
  // The 1 passed below hands `rw` to the mixer to close. On failure the state is still Decoding,
  // and Load marks it Failed.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (!music_) return false;
  const double stated = Mix_MusicDuration(music_);
  // SDL_mixer answers a negative duration when it cannot tell; the header's figure then stands in.
  seconds_ = stated > 0 ? stated : seconds;
  state_.store(State::Ready, std::memory_order_release);
  return true;
}

bool AudioClipCache::IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos) return false;
  size_t begin = 0;
  while (begin <= name.size()) {
    size_t end = name.find_first_of("/\\", begin);
    if (end == std::string_view::npos) end = name.size();
    // Only a whole component counts: "a/../b" is refused, "a..b" is accepted. Both separators
    // split the name on every platform.
    if (name.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

std::shared_ptr<const AudioClip> AudioClipCache::Get(std::string_view name) {
  if (auto it = clips_.find(std::string(name)); it != clips_.end()) {
    if (it->second && it->second->state() == AudioClip::State::Decoding && waitForDecodes_) {
      std::unique_lock lock(mutex_);
      const AudioClip* clip = it->second.get();
      // The worker settles the state before it takes the mutex to notify, so this wait cannot miss
      // the wakeup. StopWorker fails queued clips for the same reason: a waiter must see the state
      // leave Decoding.
      done_.wait(lock, [clip] { return clip->state() != AudioClip::State::Decoding; });
    }
    if (it->second && it->second->state() == AudioClip::State::Failed) it->second = nullptr;  // logged by the worker
    return it->second;
  }
  std::string key(name);
  auto clip = std::make_shared<AudioClip>(key);
  Load(key, *clip);
  std::shared_ptr<const AudioClip> kept;
  if (clip->Ready()) kept = std::move(clip);
  // Stored even when `kept` is null, so the next Get for a failed name returns at once without
  // touching the disk.
  clips_.emplace(std::move(key), kept);
  return kept;
}

void AudioClipCache::Prefetch(const std::vector<std::string>& names) {
  std::lock_guard lock(mutex_);
  // StopWorker sets this flag and nothing clears it, so a stopped cache accepts no more
  // prefetches, though Get can still load.
  if (stopping_) return;
  for (const std::string& name : names) {
    if (clips_.count(name)) continue;
    auto clip = std::make_shared<AudioClip>(name);
    // Entered in the map as well as the queue, so a later Get finds this clip and does not load a
    // second copy.
    clips_.emplace(name, clip);
    queue_.push_back(std::move(clip));
    ++inFlight_;
  }
  // The thread starts with the first queued clip and then stays for later batches. It blocks on
  // the mutex until this function returns.
  if (!queue_.empty() && !worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  done_.notify_all();
}

size_t AudioClipCache::Decoding() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

void AudioClipCache::StopWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& clip : queue_) clip->Fail();
    // Only the queued clips are subtracted; one in hand stays counted until the worker finishes
    // it.
    inFlight_ -= queue_.size();
    queue_.clear();
    done_.notify_all();
  }
  // Joined outside the lock, because the worker needs the mutex to finish its clip and leave the
  // loop.
  if (worker_.joinable()) worker_.join();
}

void AudioClipCache::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    done_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // The wait ends with an empty queue only when stopping, so this is the thread's one exit.
    if (queue_.empty()) return;  // stopping
    std::shared_ptr<AudioClip> clip = std::move(queue_.front());
    queue_.pop_front();
    // Released while loading, so Prefetch, Decoding and StopWorker's cancelling do not wait for a
    // whole decode.
    lock.unlock();
    Load(clip->Name(), *clip);
    // A clip must not leave here still Decoding, or a waiting Get would never return.
    if (clip->state() == AudioClip::State::Decoding) clip->Fail();
    lock.lock();
    --inFlight_;
    done_.notify_all();
  }
}

void AudioClipCache::Load(const std::string& name, AudioClip& clip) const {
  if (!IsSafeName(name)) {
    log::Warn("audio: refused clip name '{}' (it would leave the {} folder)", name, kFolder);
    return clip.Fail();
  }
  const std::string base = dataDir_.empty() ? std::string(kFolder) : dataDir_ + "/" + kFolder;
  // The second extension is tried only when the first yields no bytes; a file that is found but
  // rejected ends the search.
  for (const char* ext : {".ogg", ".wav"}) {
    const std::string path = base + "/" + name + ext;
    // The reader gets the path relative to the data folder, while `path` serves the direct read,
    // the existence test and the log lines.
    auto bytes = read_ ? read_(std::string(kFolder) + "/" + name + ext) : ReadClipFile(path);
    std::error_code ec;
    if (!bytes && read_ && std::filesystem::is_regular_file(path, ec)) return clip.Fail();  // refused; the reader said why
    if (!bytes) continue;
    double stated = 0;
    if (const std::string problem = CheckClip(*bytes, &stated); !problem.empty()) {
      log::Warn("audio: clip '{}' at {} does not decode: {}", name, path, problem);
      return clip.Fail();
    }
    // Based on the headers' play time, so the choice is made before any decoding. With the default
    // limit of 20, a clip stating 0 is decoded whole.
    if (stated > streamAbove_) {
      // Music: kept compressed, decoded by the mixer as it plays.
      const size_t size = bytes->size();
      if (!clip.Stream(std::move(*bytes), stated)) {
        log::Warn("audio: clip '{}' at {} does not decode: {}", name, path, Mix_GetError());
        return clip.Fail();
      }
      log::Debug("audio: '{}' ({:.1f} s) streams from {} ({} bytes kept)", name, clip.Seconds(), path, size);
      return;
    }
    // A local buffer is enough here, unlike for a stream: the whole clip is decoded into the chunk
    // before `bytes` goes away.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk || chunk->alen == 0) {
      log::Warn("audio: clip '{}' at {} does not decode: {}", name, path, chunk ? "it holds no sound" : Mix_GetError());
      // An empty chunk was still allocated, and since the clip never takes it, it has to be freed
      // here.
      if (chunk) Mix_FreeChunk(chunk);
      return clip.Fail();
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    double seconds = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
      // `alen` counts bytes in the device's format, not the file's: 16-bit stereo at 44100 Hz uses
      // 4 bytes a frame, so 352800 bytes last 2 seconds.
      const double frameBytes = double(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
      seconds = chunk->alen / (frameBytes * freq);
    }
    log::Debug("audio: loaded '{}' ({:.3f} s) from {}", name, seconds, path);
    return clip.Decoded(chunk, seconds);
  }
  // Reached only when neither extension produced bytes; every other outcome has returned from the
  // loop.
  log::Warn("audio: no clip '{}' (looked for {}/{}.ogg and .wav)", name, base, name);
  clip.Fail();
}

}  // namespace engine

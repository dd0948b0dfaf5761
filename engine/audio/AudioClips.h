#pragma once
// Decoded audio clips by name, loaded from <data>/Sounds/<name>.ogg (or .wav) and kept.
//
// A clip is decoded once into the open device's format, so loading needs an open device:
// AudioSystem owns the cache and only asks it while the device is open. A name that has no
// file, or a file that does not decode, is logged once and answers null from then on, so a
// sound played every tap does not flood the log. A file is checked before it reaches the
// decoder (CheckClip), so a cut or damaged clip is refused with the reason, never half played.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, Mix_Chunk* chunk, double seconds);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  // Play time of one pass.
  double Seconds() const { return seconds_; }
  Mix_Chunk* Chunk() const { return chunk_; }

 private:
  std::string name_;
  Mix_Chunk* chunk_;
  double seconds_;
};

class AudioClipCache {
 public:
  static constexpr const char* kFolder = "Sounds";

  // Reads a clip by its path inside the data folder ("Sounds/Tap.ogg"); nullopt when it is
  // missing or refused. The program reads through the data folder, whose checksum list pins
  // every packaged clip: a page CRC can be forged (fuzzing did), and a crafted Vorbis setup
  // header past CheckClip makes libvorbis divide by zero. Empty: the file is read as it is.
  using ClipReader = std::function<std::optional<std::string>(const std::string& relPath)>;

  explicit AudioClipCache(std::string dataDir, ClipReader read = {})
      : dataDir_(std::move(dataDir)), read_(std::move(read)) {}
  AudioClipCache(const AudioClipCache&) = delete;
  AudioClipCache& operator=(const AudioClipCache&) = delete;

  // The clip, loading it on first use; null when missing, unreadable or the name is unsafe.
  std::shared_ptr<const AudioClip> Get(std::string_view name);
  // Drops every clip; clips still held by a player live until it lets go.
  void Clear() { clips_.clear(); }
  size_t Size() const { return clips_.size(); }

  // True for names that stay inside the Sounds folder (no separators climbing out, no NULs).
  static bool IsSafeName(std::string_view name);

  // Why a clip file's bytes must not be decoded, or empty when they may. OGG: every page
  // whole, its CRC right, the stream opened on the first page and closed on the last (a cut
  // file decodes silently to a shorter sound, or to nothing), at most ten minutes long (a
  // clip is decoded whole into memory). WAV: the RIFF/WAVE header, and
  // its chunks inside the file up to a whole sound data chunk.
  static std::string CheckClip(std::string_view bytes);

 private:
  std::shared_ptr<const AudioClip> Load(const std::string& name) const;

  std::string dataDir_;
  ClipReader read_;
  // Failed names are kept as null so they are tried, and logged, once.
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine

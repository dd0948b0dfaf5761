#pragma once
// Audio clips by name, loaded from <data>/Sounds/<name>.ogg (or .wav) and kept.
//
// A short clip is decoded once into the open device's format, so loading needs an open device:
// AudioSystem owns the cache and only asks it while the device is open. A long clip (music) is
// not decoded whole: its compressed bytes are kept and SDL_mixer's music stream decodes them as
// they play, a few kilobytes at a time on the mixer's own thread. A name that has no file, or a
// file that does not decode, is logged once and answers null from then on, so a sound played
// every tap does not flood the log. A file is checked before it reaches the decoder
// (CheckClip), so a cut or damaged clip is refused with the reason, never half played.
//
// Prefetch hands clips to a worker thread, so the frame that opens the audio decodes nothing.
// Asking for a clip still on the worker never blocks (unless the cache is told to wait, as the
// virtual clock does): the answer is the clip in its Decoding state, which the audio system
// starts once it is Ready, or drops with a log line when it Failed.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioClip {
 public:
  enum class State : uint8_t { Decoding, Ready, Failed };

  // Decoded whole: an effect.
  AudioClip(std::string name, Mix_Chunk* chunk, double seconds);
  // Still on the decoding worker.
  explicit AudioClip(std::string name);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  State state() const { return state_.load(std::memory_order_acquire); }
  bool Ready() const { return state() == State::Ready; }
  // Play time of one pass (0 until Ready).
  double Seconds() const { return Ready() ? seconds_ : 0; }
  // Exactly one of these is set once Ready: a streamed clip plays on the mixer's music stream.
  Mix_Chunk* Chunk() const { return Ready() ? chunk_ : nullptr; }
  Mix_Music* Music() const { return Ready() ? music_ : nullptr; }
  bool Streamed() const { return Music() != nullptr; }
  // The compressed bytes a streamed clip keeps (what it costs in memory); 0 for decoded ones.
  size_t StreamBytes() const { return Ready() ? bytes_.size() : 0; }

 private:
  friend class AudioClipCache;
  // Filled once, by the thread that decodes it, then published.
  void Decoded(Mix_Chunk* chunk, double seconds);
  bool Stream(std::string bytes, double seconds);  // false when the stream does not open
  void Fail() { state_.store(State::Failed, std::memory_order_release); }

  std::string name_;
  std::atomic<State> state_{State::Decoding};
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  std::string bytes_;  // what a stream reads from: it lives as long as the music
  double seconds_ = 0;
};

class AudioClipCache {
 public:
  static constexpr const char* kFolder = "Sounds";

  // Reads a clip by its path inside the data folder ("Sounds/Tap.ogg"); nullopt when it is
  // missing or refused. The program reads through the data folder, whose checksum list pins
  // every packaged clip: a page CRC can be forged (fuzzing did), and a crafted Vorbis setup
  // header past CheckClip makes libvorbis divide by zero. Empty: the file is read as it is.
  using ClipReader = std::function<std::optional<std::string>(const std::string& relPath)>;

  // Clips longer than this are streamed rather than decoded whole.
  static constexpr double kStreamAboveSeconds = 20;

  explicit AudioClipCache(std::string dataDir, ClipReader read = {}, double streamAboveSeconds = kStreamAboveSeconds)
      : dataDir_(std::move(dataDir)), read_(std::move(read)), streamAbove_(streamAboveSeconds) {}
  ~AudioClipCache() { StopWorker(); }
  AudioClipCache(const AudioClipCache&) = delete;
  AudioClipCache& operator=(const AudioClipCache&) = delete;

  // The clip, loading it on first use; null when missing, unreadable or the name is unsafe.
  // A clip handed to Prefetch comes back at once, Decoding until the worker is done with it
  // (or, with WaitForDecodes, once the worker is done).
  std::shared_ptr<const AudioClip> Get(std::string_view name);
  // Decodes these clips on a worker thread, in order; names already known are skipped.
  void Prefetch(const std::vector<std::string>& names);
  // Get waits for a clip still on the worker instead of answering it Decoding (the virtual
  // clock: a scripted run must hear the same thing on a fast machine and a slow one).
  void WaitForDecodes(bool wait) { waitForDecodes_ = wait; }
  // Clips handed to Prefetch that the worker has not finished.
  size_t Decoding() const;
  // Cancels what the worker has not begun and waits for the clip in hand. Before the device
  // closes.
  void StopWorker();
  // Drops every clip; clips still held by a player live until it lets go.
  void Clear() { clips_.clear(); }
  size_t Size() const { return clips_.size(); }

  // True for names that stay inside the Sounds folder (no separators climbing out, no NULs).
  static bool IsSafeName(std::string_view name);

  // Why a clip file's bytes must not be decoded, or empty when they may. OGG: every page
  // whole, its CRC right, the stream opened on the first page and closed on the last (a cut
  // file decodes silently to a shorter sound, or to nothing), at most ten minutes long (a
  // claim past that is a crafted header). WAV: the RIFF/WAVE header, and
  // its chunks inside the file up to a whole sound data chunk. `seconds`, when given, gets
  // the play time the headers state (0 when they do not say).
  static std::string CheckClip(std::string_view bytes, double* seconds = nullptr);

 private:
  // Reads, checks and decodes (or opens the stream of) the clip into `clip`; any thread.
  void Load(const std::string& name, AudioClip& clip) const;
  void WorkerLoop();

  std::string dataDir_;
  ClipReader read_;
  double streamAbove_;
  bool waitForDecodes_ = false;
  // Failed names are kept as null so they are tried, and logged, once. Main thread only.
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;

  // The worker's queue; its clips are shared with clips_ and published through their state.
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<AudioClip>> queue_;
  size_t inFlight_ = 0;  // queued or in hand
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine

#pragma once
// Where analytics and attribution events go on a desktop.
//
// Each event becomes one JSON line
//   {"t":"2026-01-01T12:00:00.250Z","channel":"analytics","name":"...","params":{...}}
// appended to <profile>/analytics.jsonl and fsynced, on a writer thread so a slow disk never
// stalls a frame. At the size bound the file is renamed to analytics.jsonl.1 (replacing the
// older one) and a new file begins. When a URL is configured, the same lines also go out in
// batches (HTTP POST, application/x-ndjson) from a sender thread; a failed batch stays for the
// next attempt, up to a bound beyond which the oldest unsent lines are only kept on disk.
//
// Events logged before SetReady() wait in memory, in order, and are written first once ready;
// they are lost if the program ends before that. Log() may be called from any thread.
//
// What the player allowed (Consent) decides what leaves the machine:
//  - Granted (also where no consent is needed): as above.
//  - Pending (a consent form is due but unanswered): events wait in memory as before readiness,
//    so nothing is written or sent before the player has answered.
//  - Declined: nothing is sent; attribution events (whose only use is tying an install to an
//    advertising identifier) are not kept at all; analytics events stay in the local file
//    only. The file never leaves the machine, and the game's own counters keep working.
// Whenever consent is not Granted, params lose every device or advertising identifier field.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/providers/Http.h"

namespace OmbrelSDK {

enum class Channel { Analytics, Attribution };
const char* ToString(Channel channel);

enum class Consent { Granted, Pending, Declined };
const char* ToString(Consent consent);

struct AnalyticsOptions {
  // The folder of analytics.jsonl; it is created when missing.
  std::string profileDir;
  // A line that would take the file past this size goes to a fresh file.
  size_t rotateBytes = 5 * 1024 * 1024;
  // Empty: nothing is sent, the file is the whole record.
  std::string postUrl;
  size_t batchSize = 50;
  // Lines waiting to be sent; past this the oldest are given up (they stay in the file).
  size_t maxUnsent = 5000;
  // Events held before readiness; past this the newest are refused with a log line.
  size_t maxQueuedBeforeReady = 10000;
  // Waiting lines go out at least this often, and a failed batch is retried after
  // min(1 s doubling per failure, this).
  int sendIntervalMs = 30000;
  HttpOptions http;
  // UTC milliseconds since the epoch; empty: the system clock. Tests pin it.
  std::function<int64_t()> utcMillis;
  // Pending where a consent form is still to be answered.
  Consent consent = Consent::Granted;
};

class AnalyticsSink {
 public:
  explicit AnalyticsSink(AnalyticsOptions options);
  // Writes every event accepted so far to the file; a batch in flight is abandoned and lines
  // not yet sent stay only in the file.
  ~AnalyticsSink();
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  static std::string LogPathIn(const std::string& profileDir);
  // "2026-01-01T12:00:00.250Z".
  static std::string FormatUtc(int64_t utcMillis);
  // One event as its JSON line, without the newline. Invalid UTF-8 is replaced, never thrown;
  // params that are not an object are kept under "value"; params making the line longer than
  // kMaxLineBytes are dropped (logged) so the event itself still counts.
  static std::string FormatLine(int64_t utcMillis, Channel channel, std::string_view name,
                                const nlohmann::json& params);
  static constexpr size_t kMaxLineBytes = 64 * 1024;
  // `params` without the fields that identify a device, an advertising profile or a person, at
  // any depth ("device_id", "advertising_id", "idfa", "user_id", "ip" and the like).
  static nlohmann::json WithoutIdentifiers(const nlohmann::json& params);

  void Log(Channel channel, std::string_view name, const nlohmann::json& params = nlohmann::json::object());
  // Releases the events queued so far, in order, ahead of any logged later. Idempotent.
  void SetReady();
  bool IsReady() const;
  size_t QueuedBeforeReady() const;
  // The player's answer; Declined also gives up every line still waiting to be sent.
  void SetConsent(Consent consent);
  Consent GetConsent() const;

  // Blocks until the writer has handled every event released so far; false when some of them
  // could not be written yet (they are retried).
  bool WaitWritten();
  // Sends the waiting lines now rather than at the next interval or retry time.
  void SendNow();

  struct Stats {
    uint64_t written = 0;         // lines on disk
    uint64_t writeFailures = 0;   // failed write attempts
    uint64_t sent = 0;            // lines the server accepted
    uint64_t sendFailures = 0;    // failed batches
    uint64_t unsentDropped = 0;   // lines given up for sending at the bound
    size_t unsent = 0;            // lines waiting to be sent
    uint64_t rotations = 0;
    uint64_t refusedByConsent = 0;  // events not kept, lines not sent, for a declined player
  };
  Stats GetStats() const;
  const std::string& LogPath() const { return path_; }

 private:
  void WriterLoop();
  void SenderLoop();
  // Under mutex_: moves the held events to the writer once ready and consent is settled.
  void ReleaseLocked();
  // Writer thread only.
  bool OpenFile();
  bool Rotate();
  bool WriteChunk(const std::string& bytes);
  size_t WriteLines(const std::vector<std::string>& lines);

  AnalyticsOptions options_;
  std::string path_;

  mutable std::mutex mutex_;
  std::condition_variable writerWake_;
  std::condition_variable writerIdle_;
  struct Held {
    Channel channel;
    std::string line;
  };
  std::vector<Held> beforeReady_;
  std::vector<std::string> toWrite_;
  bool ready_ = false;
  bool released_ = false;
  Consent consent_ = Consent::Granted;
  bool stop_ = false;
  bool writerBusy_ = false;
  bool lastWriteOk_ = true;
  Stats stats_;

  // Writer thread only.
  int fd_ = -1;
  size_t size_ = 0;
  bool rotateBroken_ = false;
  std::vector<std::string> retry_;

  struct Unsent {
    uint64_t seq;
    std::string line;
  };
  std::condition_variable senderWake_;
  std::deque<Unsent> unsent_;
  uint64_t nextSeq_ = 0;
  bool sendNow_ = false;
  std::atomic<bool> cancelSend_{false};

  std::thread writer_;
  std::thread sender_;
};

}  // namespace OmbrelSDK

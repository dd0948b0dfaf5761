/*
 * Turns events into JSON lines, appends them to a file from a writer thread and, when a post URL
 * is set, sends them in batches from a second thread. Log formats a line under mutex_ and puts it
 * in beforeReady_ or, after the release, in toWrite_. WriterLoop takes toWrite_, appends it
 * through WriteLines and, if consent is Granted, moves the lines on to unsent_, where SenderLoop
 * picks its batches. Queues, consent and counters are shared under mutex_; the file descriptor,
 * its size and retry_ belong to the writer thread until it has been joined.
 */
#include "sdk/providers/AnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace OmbrelSDK {
namespace {

using nlohmann::json;

// Indent -1 gives compact output on a single line, which the one-event-per-line format needs.
// Invalid UTF-8 becomes the replacement character, where the default handler would throw.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// An fsync of a file does not guarantee that its directory entry survives a power cut, so OpenFile
// syncs the folder too. A folder that cannot be opened is skipped.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Bounds the part of a line that cannot be dropped. JSON escaping turns a control byte into up to
// six characters, so 1024 bytes grow to at most 6144, well under kMaxLineBytes. OpenFile relies on
// that line bound.
constexpr size_t kMaxNameBytes = 1024;

// Field names (compared without regard to case) that single out a device, an advertising
// profile or a person.
bool IsIdentifierKey(std::string_view key) {
  static constexpr std::string_view kKeys[] = {
      "user_id",   "userid",        "customer_user_id", "device_id",     "deviceid",        "android_id",
      "advertising_id", "advertisingid", "ad_id",       "adid",          "idfa",            "idfv",
      "gaid",      "aaid",          "oaid",             "install_id",    "installation_id", "app_instance_id",
      "instance_id", "appsflyer_id", "client_id",       "ip",            "ip_address",      "mac_address"};
  std::string lower(key);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(std::begin(kKeys), std::end(kKeys), lower) != std::end(kKeys);
}

}  // namespace

const char* ToString(Channel channel) { return channel == Channel::Attribution ? "attribution" : "analytics"; }

const char* ToString(Consent consent) {
  switch (consent) {
    case Consent::Granted: return "granted";
    case Consent::Pending: return "pending";
    case Consent::Declined: return "declined";
  }
  return "?";
}

// Builds a filtered copy by recursion. A matching key goes with its whole value:
// {"a":{"idfa":"x","n":1}} becomes {"a":{"n":1}}.
json AnalyticsSink::WithoutIdentifiers(const json& params) {
  if (params.is_object()) {
    json out = json::object();
    for (const auto& [key, value] : params.items())
      if (!IsIdentifierKey(key)) out[key] = WithoutIdentifiers(value);
    return out;
  }
  if (params.is_array()) {
    json out = json::array();
    for (const auto& value : params) out.push_back(WithoutIdentifiers(value));
    return out;
  }
  return params;
}

std::string AnalyticsSink::LogPathIn(const std::string& profileDir) {
  return engine::files::JoinPath(profileDir, "analytics.jsonl");
}

std::string AnalyticsSink::FormatUtc(int64_t utcMillis) {
  // Floor division, so times before 1970 still print a valid stamp.
  int64_t secs = utcMillis / 1000;
  int64_t ms = utcMillis % 1000;
  // For -1 ms the division gives 0 s and -1 ms; this step makes it -1 s and 999 ms, printed as
  // 1969-12-31T23:59:59.999Z.
  if (ms < 0) {
    ms += 1000;
    secs -= 1;
  }
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];  // roomy enough for any int fields, which keeps -Wformat-truncation quiet
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

std::string AnalyticsSink::FormatLine(int64_t utcMillis, Channel channel, std::string_view name, const json& params) {
  if (name.size() > kMaxNameBytes) {
    engine::log::Warn("analytics: event name of {} bytes cut to {}", name.size(), kMaxNameBytes);
    name = name.substr(0, kMaxNameBytes);
  }
  std::string head = "{\"t\":\"" + FormatUtc(utcMillis) + "\",\"channel\":\"" + ToString(channel) +
                     "\",\"name\":" + Dump(json(std::string(name))) + ",\"params\":";
  std::string body;
  if (params.is_object()) body = Dump(params);
  else if (params.is_null()) body = "{}";
  else body = Dump(json{{"value", params}});
  if (head.size() + body.size() + 1 > kMaxLineBytes) {
    engine::log::Error("analytics: parameters of event {} take {} bytes; dropped, the event is kept", Dump(json(head)),
                       body.size());
    body = "{\"dropped\":\"parameters too large\"}";
  }
  return head + body + "}";
}

// Options are normalised before either thread starts, because both read them without the lock.
AnalyticsSink::AnalyticsSink(AnalyticsOptions options)
    : options_(std::move(options)), path_(LogPathIn(options_.profileDir)), consent_(options_.consent) {
  if (!options_.utcMillis) options_.utcMillis = &SystemMillis;
  // With 0 the sender's wake condition would hold even for an empty queue and yield empty batches,
  // so the thread would spin.
  options_.batchSize = std::max<size_t>(options_.batchSize, 1);
  options_.sendIntervalMs = std::max(options_.sendIntervalMs, 1);
  writer_ = std::thread([this] { WriterLoop(); });
  if (!options_.postUrl.empty()) sender_ = std::thread([this] { SenderLoop(); });
}

// The writer makes one last pass over toWrite_ and retry_ before it ends, and only after its join
// may fd_ be closed here. cancelSend_ aborts a running transfer; without it the join could last
// until the HTTP timeout.
AnalyticsSink::~AnalyticsSink() {
  size_t neverReleased = 0;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    neverReleased = beforeReady_.size();
  }
  cancelSend_ = true;
  writerWake_.notify_all();
  senderWake_.notify_all();
  writer_.join();
  if (sender_.joinable()) sender_.join();
  if (fd_ >= 0) ::close(fd_);
  if (neverReleased > 0)
    engine::log::Info("analytics: {} events logged before readiness were never released", neverReleased);
}

void AnalyticsSink::Log(Channel channel, std::string_view name, const json& params) {
  const int64_t utc = options_.utcMillis();
  // Formatted under the lock, so an answer arriving meanwhile applies to this event too.
  std::unique_lock lock(mutex_);
  if (consent_ == Consent::Declined && channel == Channel::Attribution) {
    ++stats_.refusedByConsent;
    return;
  }
  std::string line =
      FormatLine(utc, channel, name, consent_ == Consent::Granted ? params : WithoutIdentifiers(params));
  // Held lines are already formatted, so an event logged while Pending stays without its
  // identifiers even if the answer is Granted.
  if (!released_) {
    if (beforeReady_.size() >= options_.maxQueuedBeforeReady) {
      lock.unlock();
      engine::log::Warn("analytics: {} events already wait for readiness; refused {}", options_.maxQueuedBeforeReady,
                        Dump(json(std::string(name))));
      return;
    }
    beforeReady_.push_back(Held{channel, std::move(line)});
    return;
  }
  toWrite_.push_back(std::move(line));
  lock.unlock();
  writerWake_.notify_one();
}

void AnalyticsSink::SetReady() {
  {
    std::lock_guard lock(mutex_);
    if (ready_) return;
    ready_ = true;
    ReleaseLocked();
  }
  writerWake_.notify_one();
}

// SetReady and SetConsent both call this, and whichever settles the last condition does the
// release. released_ is never cleared, so it happens at most once; from then on Log feeds toWrite_
// directly.
void AnalyticsSink::ReleaseLocked() {
  if (released_ || !ready_ || consent_ == Consent::Pending) return;
  released_ = true;
  // Nothing reaches toWrite_ before the release, so the held events lead.
  for (Held& h : beforeReady_) {
    if (consent_ == Consent::Declined && h.channel == Channel::Attribution) ++stats_.refusedByConsent;
    else toWrite_.push_back(std::move(h.line));
  }
  beforeReady_.clear();
}

void AnalyticsSink::SetConsent(Consent consent) {
  size_t givenUp = 0;
  {
    std::lock_guard lock(mutex_);
    if (consent_ == consent) return;
    consent_ = consent;
    if (consent == Consent::Declined) {
      givenUp = unsent_.size();
      stats_.refusedByConsent += givenUp;
      unsent_.clear();
    }
    ReleaseLocked();
  }
  writerWake_.notify_one();
  engine::log::Info("analytics: consent {}{}", ToString(consent),
                    consent == Consent::Declined ? fmt::format("; nothing is sent ({} waiting lines given up)", givenUp)
                                                 : std::string());
}

Consent AnalyticsSink::GetConsent() const {
  std::lock_guard lock(mutex_);
  return consent_;
}

bool AnalyticsSink::IsReady() const {
  std::lock_guard lock(mutex_);
  return ready_;
}

size_t AnalyticsSink::QueuedBeforeReady() const {
  std::lock_guard lock(mutex_);
  return beforeReady_.size();
}

bool AnalyticsSink::WaitWritten() {
  std::unique_lock lock(mutex_);
  // An empty toWrite_ is not enough, since the writer swaps the lines out before writing them;
  // writerBusy_ is set under the same lock as that swap.
  writerIdle_.wait(lock, [this] { return toWrite_.empty() && !writerBusy_; });
  return lastWriteOk_;
}

void AnalyticsSink::SendNow() {
  {
    std::lock_guard lock(mutex_);
    // The flag stays set until the sender next waits, so a call made during a transfer is not
    // lost.
    sendNow_ = true;
  }
  senderWake_.notify_one();
}

AnalyticsSink::Stats AnalyticsSink::GetStats() const {
  std::lock_guard lock(mutex_);
  Stats s = stats_;
  s.unsent = unsent_.size();
  return s;
}

bool AnalyticsSink::OpenFile() {
  if (!engine::files::CreateFolder(options_.profileDir.empty() ? "." : options_.profileDir)) return false;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    engine::log::Error("analytics: cannot open {}: {}", path_, std::strerror(errno));
    return false;
  }
  struct stat st {};
  size_ = ::fstat(fd_, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  SyncFolder(options_.profileDir.empty() ? "." : options_.profileDir);
  if (size_ == 0) return true;

  // A crash mid-append can leave half a line; cut it so the next line starts clean. Lines are
  // bounded, so the last newline is within the tail read here.
  const size_t tail = std::min(size_, kMaxLineBytes + 1);
  std::string buf(tail, '\0');
  const int rfd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  const bool read = rfd >= 0 && ::pread(rfd, buf.data(), tail, static_cast<off_t>(size_ - tail)) == static_cast<ssize_t>(tail);
  if (rfd >= 0) ::close(rfd);
  if (!read || buf.back() == '\n') return true;
  const size_t nl = buf.rfind('\n');
  // A 120-byte file whose last newline is at offset 99 keeps 100 bytes and loses 20. With no
  // newline found, a file read in full is one broken line and is emptied, while a longer one has
  // no known cut point and keeps its size.
  const size_t keep = nl == std::string::npos ? (tail == size_ ? 0 : size_) : size_ - tail + nl + 1;
  if (keep == size_ || ::ftruncate(fd_, static_cast<off_t>(keep)) != 0) {
    // Cannot cut it: at least end it, so only the broken line is lost.
    if (::write(fd_, "\n", 1) == 1) size_ += 1;
    return true;
  }
  engine::log::Warn("analytics: removed an unfinished last line ({} bytes) from {}", size_ - keep, path_);
  size_ = keep;
  return true;
}

// The descriptor is closed and the path opened again, because after the rename the old descriptor
// would still point at the renamed file.
bool AnalyticsSink::Rotate() {
  ::close(fd_);
  fd_ = -1;
  const std::string old = path_ + ".1";
  if (::rename(path_.c_str(), old.c_str()) != 0) {
    engine::log::Error("analytics: cannot rotate {}: {}; it keeps growing", path_, std::strerror(errno));
    rotateBroken_ = true;
  } else {
    std::lock_guard lock(mutex_);
    ++stats_.rotations;
  }
  return OpenFile();
}

// Appends all of the bytes or reports failure. size_ moves only after the fsync succeeds, so on
// failure `before` is the length to cut back to. If that cut fails too, the descriptor is closed
// and the next attempt goes through OpenFile, which trims a half line.
bool AnalyticsSink::WriteChunk(const std::string& bytes) {
  if (fd_ < 0 && !OpenFile()) return false;
  const size_t before = size_;
  const char* p = bytes.data();
  size_t left = bytes.size();
  const char* failed = nullptr;
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed = "write";
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (!failed && ::fsync(fd_) != 0) failed = "fsync";
  if (failed) {
    // Saved because ftruncate and close may overwrite errno.
    const int err = errno;
    // Take back a partial append so every line in the file stays whole; retried later.
    if (::ftruncate(fd_, static_cast<off_t>(before)) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    engine::log::Error("analytics: {} to {} failed: {}; the events are kept and retried", failed, path_,
                       std::strerror(err));
    return false;
  }
  size_ += bytes.size();
  return true;
}

// Returns how many lines from the front are on disk; the caller keeps the rest for retry. Lines
// are gathered into a chunk so that a group costs one fsync.
size_t AnalyticsSink::WriteLines(const std::vector<std::string>& lines) {
  if (fd_ < 0 && !OpenFile()) return 0;
  std::string chunk;
  size_t written = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t add = lines[i].size() + 1;
    // With rotateBytes 100 and 60 bytes in the file, two 30-byte lines take 31 each: the first
    // gives 91 and fits, the second would give 122, so the chunk is written and the file rotated.
    // A line larger than the bound still goes into an empty file.
    if (!rotateBroken_ && size_ + chunk.size() > 0 && size_ + chunk.size() + add > options_.rotateBytes) {
      if (!chunk.empty()) {
        if (!WriteChunk(chunk)) return written;
        written = i;
        chunk.clear();
      }
      if (size_ > 0 && !Rotate()) return written;
    }
    chunk += lines[i];
    chunk += '\n';
  }
  if (!chunk.empty() && WriteChunk(chunk)) written = lines.size();
  return written;
}

void AnalyticsSink::WriterLoop() {
  for (;;) {
    std::vector<std::string> fresh;
    bool stopping = false;
    {
      std::unique_lock lock(mutex_);
      auto due = [this] { return stop_ || !toWrite_.empty(); };
      if (retry_.empty()) writerWake_.wait(lock, due);
      else writerWake_.wait_for(lock, std::chrono::seconds(1), due);
      // The swap and the read of stop_ share one lock, so the pass that sees stop_ also holds each
      // line queued before it.
      fresh.swap(toWrite_);
      writerBusy_ = true;
      stopping = stop_;
    }
    std::vector<std::string> all = std::move(retry_);
    retry_.clear();
    // Failed lines go first to keep the order. The fresh ones are copied, not moved, because they
    // are queued for sending further down.
    all.insert(all.end(), fresh.begin(), fresh.end());
    const size_t done = all.empty() ? 0 : WriteLines(all);
    retry_.assign(std::make_move_iterator(all.begin() + static_cast<ptrdiff_t>(done)),
                  std::make_move_iterator(all.end()));
    // Bounded, like everything held in memory: a disk that stays full must not eat it.
    constexpr size_t kMaxRetry = 20000;
    size_t lost = 0;
    if (retry_.size() > kMaxRetry) {
      lost = retry_.size() - kMaxRetry;
      retry_.erase(retry_.begin(), retry_.begin() + static_cast<ptrdiff_t>(lost));
    }
    if (lost) engine::log::Error("analytics: could not write {} events for too long; they are lost", lost);
    if (stopping && !retry_.empty())
      engine::log::Error("analytics: {} events could not be written before shutdown; they are lost", retry_.size());
    {
      std::lock_guard lock(mutex_);
      stats_.written += done;
      if (!retry_.empty()) ++stats_.writeFailures;
      lastWriteOk_ = retry_.empty();
      writerBusy_ = false;
      // Only fresh lines are queued, so a retried one is not queued twice, and they are queued
      // whether or not the disk write worked. Consent is read again here because it may have
      // changed during the write.
      if (!options_.postUrl.empty() && !fresh.empty() && consent_ == Consent::Granted) {
        for (auto& line : fresh) unsent_.push_back(Unsent{nextSeq_++, std::move(line)});
        if (unsent_.size() > options_.maxUnsent) {
          const size_t drop = unsent_.size() - options_.maxUnsent;
          unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<ptrdiff_t>(drop));
          stats_.unsentDropped += drop;
        }
        if (unsent_.size() >= options_.batchSize) senderWake_.notify_one();
      }
    }
    writerIdle_.notify_all();
    if (stopping) return;
  }
}

void AnalyticsSink::SenderLoop() {
  int backoffMs = 0;
  for (;;) {
    std::vector<Unsent> batch;
    {
      std::unique_lock lock(mutex_);
      // A full batch wakes the sender early only when no retry delay is running; otherwise a long
      // queue would cut each delay short.
      auto due = [&] { return stop_ || sendNow_ || (backoffMs == 0 && unsent_.size() >= options_.batchSize); };
      senderWake_.wait_for(lock, std::chrono::milliseconds(backoffMs > 0 ? backoffMs : options_.sendIntervalMs), due);
      if (stop_) return;
      sendNow_ = false;
      const size_t n = std::min(unsent_.size(), options_.batchSize);
      batch.assign(unsent_.begin(), unsent_.begin() + static_cast<ptrdiff_t>(n));
    }
    if (batch.empty()) continue;
    std::string body;
    for (const auto& u : batch) {
      body += u.line;
      body += '\n';
    }
    const HttpResponse r =
        PerformHttp(HttpRequest{options_.postUrl, "application/x-ndjson", std::move(body)}, options_.http, &cancelSend_);
    if (r.error == HttpError::Cancelled) return;
    if (!r.Ok()) {
      // With the default interval the delays run 1000, 2000, 4000, 8000, 16000 and then 30000 ms.
      backoffMs = std::min(backoffMs > 0 ? backoffMs * 2 : 1000, options_.sendIntervalMs);
      engine::log::Warn("analytics: sending {} events to {} failed ({}: {}); kept, retry in {} ms", batch.size(),
                        options_.postUrl, ToString(r.error), r.message, backoffMs);
    } else {
      backoffMs = 0;
    }
    std::lock_guard lock(mutex_);
    // unsent_ may have changed during the transfer, so lines are removed by seq, not by count. If
    // the batch held 0 to 49 and the first 10 were dropped meanwhile, 40 are removed.
    if (r.Ok()) {
      // Lines dropped at the bound meanwhile are already gone from the front.
      const uint64_t last = batch.back().seq;
      while (!unsent_.empty() && unsent_.front().seq <= last) unsent_.pop_front();
      stats_.sent += batch.size();
    } else {
      ++stats_.sendFailures;
    }
  }
}

}  // namespace OmbrelSDK

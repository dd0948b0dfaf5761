#pragma once
// HTTP(S) and file:// transfers with libcurl, off the main thread.
//
// PerformHttp is the blocking transfer, usable from any thread. HttpWorker runs requests one
// after another on its own thread and hands each answer to the main thread through an
// engine::MainThreadQueue, so callers never block a frame and never see a worker thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/MainThreadQueue.h"

namespace OmbrelSDK {

struct HttpOptions {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  // Larger answers are refused rather than truncated.
  size_t maxResponseBytes = 2 * 1024 * 1024;
};

enum class HttpError {
  None,
  BadUrl,     // malformed, or a scheme other than http, https and file
  Connect,    // no route, refused, unknown host
  Timeout,    // connect or total time ran out
  TooLarge,   // answer over HttpOptions::maxResponseBytes
  Status,     // the server answered with status >= 400
  Transfer,   // anything else (reset connection, unreadable file, TLS failure)
  Cancelled,  // the owner went away mid-transfer
};
const char* ToString(HttpError error);

struct HttpRequest {
  std::string url;
  // Empty: GET. Otherwise a POST of `body` with this content type.
  std::string postContentType;
  std::string body;
};

struct HttpResponse {
  HttpError error = HttpError::None;
  // The HTTP status; 0 for file:// and when no answer came.
  long status = 0;
  // Empty unless the transfer succeeded.
  std::string body;
  // A readable cause when error != None.
  std::string message;
  bool Ok() const { return error == HttpError::None; }
};

// A plain file path (relative or absolute) becomes a file:// URL; anything with "://" is kept.
std::string ToUrl(std::string_view pathOrUrl);

// One transfer, blocking. Redirects are followed (at most 5, only to http/https). `cancel`, when
// given, aborts the transfer soon after it turns true.
HttpResponse PerformHttp(const HttpRequest& request, const HttpOptions& options,
                         const std::atomic<bool>* cancel = nullptr);

class HttpWorker {
 public:
  using Done = std::function<void(HttpResponse&)>;
  // Runs on the worker right after the transfer, before the answer goes to the main thread:
  // the place for heavy work on the body (parsing), so the frame does not pay for it.
  using OnWorker = std::function<void(HttpResponse&)>;

  // `mainQueue` must outlive this object.
  explicit HttpWorker(engine::MainThreadQueue& mainQueue, HttpOptions options = {});
  // Aborts the transfer in flight and drops requests not yet done; their `done` never runs,
  // not even when already posted to the main queue.
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  // `done` runs on the main thread at a later drain of the queue, exactly once per request.
  void Send(HttpRequest request, Done done, OnWorker onWorker = {});
  void Get(std::string url, Done done, OnWorker onWorker = {}) {
    Send(HttpRequest{std::move(url), {}, {}}, std::move(done), std::move(onWorker));
  }

  const HttpOptions& Options() const { return options_; }

 private:
  struct Job {
    HttpRequest request;
    Done done;
    OnWorker onWorker;
  };
  void Run();

  engine::MainThreadQueue& mainQueue_;
  const HttpOptions options_;
  std::shared_ptr<std::atomic<bool>> alive_;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace OmbrelSDK

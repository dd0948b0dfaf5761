/*
 * Performs HTTP and file transfers with libcurl and runs queued ones one at a time on a worker
 * thread. PerformHttp refuses special files, sets up a fresh curl handle and turns curl's result
 * into an HttpResponse; its callbacks share a Transfer that lives on its stack. HttpWorker::Send
 * queues a job, and Run performs it, lets the optional worker step change the response and posts a
 * closure that calls `done` to the main-thread queue. The flag alive_ is shared with those
 * closures, so ones that outlast the worker do nothing.
 */
#include "sdk/providers/Http.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/core/Log.h"

namespace OmbrelSDK {
namespace {

// curl_easy_init would otherwise initialise the library itself, which is not guaranteed to be
// thread-safe, and several threads may make their first request at once.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) engine::log::Error("http: curl_global_init failed: {}", curl_easy_strerror(rc));
  });
}

struct Transfer {
  std::string body;
  size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
};

// Returning fewer bytes than offered aborts the transfer. With a limit of 100 and 90 bytes held,
// 10 more are accepted and 11 are refused; the refused piece is not stored.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Answers without a Content-Length (chunked) are only caught here.
  if (t->body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Classify maps to
// Cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

// An answer stopped by OnData arrives as CURLE_WRITE_ERROR and would fall under Transfer here, so
// PerformHttp looks at tooLarge first.
HttpError Classify(CURLcode rc) {
  switch (rc) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return HttpError::BadUrl;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpError::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpError::Cancelled;
    default:
      return HttpError::Transfer;
  }
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a file transfer would open is checked without opening it: opening a FIFO blocks until
// a writer comes, and a device ("/dev/zero", a terminal) never ends, so either would hold the
// worker (and the frame waiting on it) for good. Only regular files go to curl.
std::optional<std::string> RefuseSpecialFile(const std::string& url) {
  const std::string_view u(url);
  constexpr std::string_view kScheme = "file://";
  if (u.size() < kScheme.size()) return std::nullopt;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(u[i])) != kScheme[i]) return std::nullopt;
  std::string_view rest = u.substr(kScheme.size());
  if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    // Escapes are decoded because stat needs the plain path: "%20" gives 2 * 16 + 0 = 32, a space.
    // A "%" without two hex digits after it is kept as it is.
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  struct stat st {};
  // stat follows symbolic links, so a link is judged by what it points to.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;  // curl reports the missing file itself
  if (S_ISREG(st.st_mode)) return std::nullopt;
  const char* kind = S_ISFIFO(st.st_mode)  ? "a FIFO"
                     : S_ISDIR(st.st_mode) ? "a folder"
                     : S_ISCHR(st.st_mode) ? "a character device"
                     : S_ISBLK(st.st_mode) ? "a block device"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "a special file";
  return std::string("the path is ") + kind + ", not a regular file; not opened";
}

}  // namespace

const char* ToString(HttpError error) {
  switch (error) {
    case HttpError::None: return "ok";
    case HttpError::BadUrl: return "bad url";
    case HttpError::Connect: return "cannot connect";
    case HttpError::Timeout: return "timeout";
    case HttpError::TooLarge: return "answer too large";
    case HttpError::Status: return "error status";
    case HttpError::Transfer: return "transfer failed";
    case HttpError::Cancelled: return "cancelled";
  }
  return "?";
}

std::string ToUrl(std::string_view pathOrUrl) {
  if (pathOrUrl.find("://") != std::string_view::npos) return std::string(pathOrUrl);
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(pathOrUrl), ec);
  const std::string path = ec ? std::string(pathOrUrl) : p.lexically_normal().string();
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  // unsigned char keeps the shift within 0 to 15; a negative char would index before the table.
  // Byte 0xC3 gives "%C3".
  for (const unsigned char c : path) {
    if (Unreserved(c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

HttpResponse PerformHttp(const HttpRequest& request, const HttpOptions& options, const std::atomic<bool>* cancel) {
  GlobalInit();
  HttpResponse out;
  if (auto refused = RefuseSpecialFile(request.url)) {
    out.error = HttpError::Transfer;
    out.message = std::move(*refused);
    return out;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.error = HttpError::Transfer;
    out.message = "curl_easy_init failed";
    return out;
  }
  Transfer t;
  t.limit = options.maxResponseBytes;
  t.cancel = cancel;
  // Curl may write here until the handle is cleaned up, so the buffer must outlive it. Starting
  // zeroed lets the error path below tell whether curl left a message.
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  // Worker threads must not get signals; also keeps DNS timeouts from using alarm().
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A remote server must never be able to send us to a local file.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxResponseBytes));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "pastelia-sdk");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Without this curl does not call OnProgress, and `cancel` would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (!request.postContentType.empty()) {
    headers = curl_slist_append(headers, ("Content-Type: " + request.postContentType).c_str());
    // Without this curl waits up to a second for "100 Continue" before sending larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Curl keeps only the pointer, so request.body must stay unchanged until the transfer ends.
    // The size is given explicitly because a body may contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);

  if (rc != CURLE_OK) {
    out.error = t.tooLarge ? HttpError::TooLarge : Classify(rc);
    if (out.error == HttpError::TooLarge)
      out.message = "answer larger than " + std::to_string(options.maxResponseBytes) + " bytes";
    else
      out.message = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  } else if (out.status >= 400) {
    // Curl reports an HTTP error status as CURLE_OK, since CURLOPT_FAILONERROR is not set. The
    // body of such an answer is discarded.
    out.error = HttpError::Status;
    out.message = "HTTP status " + std::to_string(out.status);
  } else {
    out.body = std::move(t.body);
  }
  return out;
}

HttpWorker::HttpWorker(engine::MainThreadQueue& mainQueue, HttpOptions options)
    : mainQueue_(mainQueue), options_(options), alive_(std::make_shared<std::atomic<bool>>(true)) {
  thread_ = std::thread([this] { Run(); });
}

// alive_ is cleared first, so closures waiting in the main queue skip `done`; this relies on the
// destructor running on the thread that drains the queue. cancel_ ends the running transfer and
// stop_ the loop, and the join keeps the members valid until Run has returned.
HttpWorker::~HttpWorker() {
  alive_->store(false);
  cancel_ = true;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void HttpWorker::Send(HttpRequest request, Done done, OnWorker onWorker) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(request), std::move(done), std::move(onWorker)});
  }
  wake_.notify_one();
}

void HttpWorker::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Shared so that the worker step and `done` see the same object: what onWorker changes is what
    // `done` receives.
    auto response = std::make_shared<HttpResponse>(PerformHttp(job.request, options_, &cancel_));
    if (response->error == HttpError::Cancelled) return;
    if (job.onWorker) {
      // An exception escaping a thread ends the program. After one is caught here, `done` is still
      // posted.
      try {
        job.onWorker(*response);
      } catch (const std::exception& e) {
        engine::log::Error("http: worker step for {} threw: {}", job.request.url, e.what());
      }
    }
    // Captures alive_ by copy and not `this`, because the closure may run after the worker is
    // gone.
    mainQueue_.Post([alive = alive_, response, done = std::move(job.done)] {
      if (alive->load() && done) done(*response);
    });
  }
}

}  // namespace OmbrelSDK

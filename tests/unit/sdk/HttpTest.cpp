/*
 * Exercises PerformHttp and HttpWorker end to end against a local httplib server whose handlers
 * give one kind of answer each. The fixture registers the handlers and starts the server. The
 * tests then make blocking calls and compare the error, status, body and message they get back.
 * File URLs go through the same entry point, with ToUrl turning paths into URLs. The worker tests
 * add a MainThreadQueue, and their callbacks run only when the test thread pumps or drains it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "SdkTestSupport.h"
#include "sdk/providers/Http.h"

namespace OmbrelSDK {
namespace {

using namespace sdktest;

// Has to equal the default body limit of HttpOptions, because no test here sets one. /exact sends
// 2,097,152 bytes and must pass; /big sends one more and must be refused.
constexpr size_t kLimit = 2 * 1024 * 1024;

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.http();
    s.Get("/config", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"a":1})", "application/json");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Keeps the answer back, so the 300 ms total timeout in the table is what ends the request.
      server.Hold();
      res.set_content("late", "text/plain");
    });
    s.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kLimit, 'x'), "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kLimit + 1, 'x'), "text/plain");
    });
    // No Content-Length: only counting the bytes as they come can refuse it.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      // httplib calls this again with a growing offset until done() is called. After 32 pieces of
      // 64 KiB the offset equals kLimit, which is not yet greater, so a 33rd piece goes out and
      // takes the body to 2,162,688 bytes, past the limit.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset > kLimit) {
          sink.done();
          return true;
        }
        const std::string piece(64 * 1024, 'y');
        return sink.write(piece.data(), piece.size());
      });
    });
    s.Get("/500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server error", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/config"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Joins type and body with a bar so that one string comparison checks both.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server.Start();
  }

  TestServer server;
};

TEST_F(HttpTest, AnswersAndRefusals) {
  // The status is that of the last answer received, even when the call fails: 302 for the refused
  // redirect, 200 for an oversized body, 0 when nothing came in time. A failed call hands over no
  // body, so the 12 bytes sent with /500 count as 0. The 7 is the length of {"a":1}.
  struct Row {
    const char* path;
    long totalTimeoutMs;
    HttpError error;
    long status;
    size_t bodySize;
  };
  const Row rows[] = {
      {"/config", 10000, HttpError::None, 200, 7},
      {"/redirect", 10000, HttpError::None, 200, 7},
      {"/exact", 10000, HttpError::None, 200, kLimit},
      {"/big", 10000, HttpError::TooLarge, 200, 0},
      {"/big-chunked", 10000, HttpError::TooLarge, 200, 0},
      {"/500", 10000, HttpError::Status, 500, 0},
      {"/missing", 10000, HttpError::Status, 404, 0},
      {"/slow", 300, HttpError::Timeout, 0, 0},
      // A server must not be able to point us at a local file.
      {"/to-file", 10000, HttpError::BadUrl, 302, 0},
  };
  for (const Row& r : rows) {
    HttpOptions o;
    o.totalTimeoutMs = r.totalTimeoutMs;
    const HttpResponse got = PerformHttp(HttpRequest{server.Url(r.path), {}, {}}, o);
    EXPECT_EQ(got.error, r.error) << r.path << ": " << got.message;
    EXPECT_EQ(got.status, r.status) << r.path;
    EXPECT_EQ(got.body.size(), r.bodySize) << r.path;
    EXPECT_EQ(got.Ok(), got.message.empty()) << r.path << " explains every failure and only failures";
  }
}

TEST_F(HttpTest, PostSendsBodyAndType) {
  const HttpResponse got = PerformHttp(HttpRequest{server.Url("/echo"), "application/x-ndjson", "{\"a\":1}\n"}, {});
  ASSERT_TRUE(got.Ok()) << got.message;
  EXPECT_EQ(got.body, "application/x-ndjson|{\"a\":1}\n");
}

TEST(Http, NothingListening) {
  // Starting and destroying a server yields a port that was just in use and has no listener now,
  // which is surer than picking a fixed number.
  int port;
  {
    TestServer gone;
    gone.Start();
    port = gone.port();
  }
  const HttpResponse got = PerformHttp(HttpRequest{"http://127.0.0.1:" + std::to_string(port) + "/", {}, {}}, {});
  EXPECT_EQ(got.error, HttpError::Connect) << got.message;
}

TEST(Http, BadUrls) {
  // The first two have schemes that are refused; the third opens an IPv6 literal without closing
  // it.
  for (const char* url : {"gopher://127.0.0.1/", "ftp://127.0.0.1/x", "http://[::1"}) {
    const HttpResponse got = PerformHttp(HttpRequest{url, {}, {}}, {});
    EXPECT_EQ(got.error, HttpError::BadUrl) << url << ": " << got.message;
  }
}

TEST(Http, FileUrlsAndPaths) {
  TempDir dir;
  // The space and the # both need escaping: a bare # would start a URL fragment and cut the file
  // name short.
  const std::string path = dir / "a folder/values #1.json";
  std::filesystem::create_directories(dir / "a folder");
  WriteRaw(path, R"({"k":true})");

  EXPECT_EQ(ToUrl("http://host/x?y=1"), "http://host/x?y=1");
  const std::string url = ToUrl(path);
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_EQ(url.find(' '), std::string::npos) << url;

  const HttpResponse got = PerformHttp(HttpRequest{url, {}, {}}, {});
  ASSERT_TRUE(got.Ok()) << got.message;
  EXPECT_EQ(got.body, R"({"k":true})");
  // No HTTP exchange took place, so a successful file read leaves the status at 0. Code must test
  // Ok(), not 200.
  EXPECT_EQ(got.status, 0);

  const HttpResponse missing = PerformHttp(HttpRequest{ToUrl(dir / "nope.json"), {}, {}}, {});
  EXPECT_EQ(missing.error, HttpError::Transfer);
  EXPECT_FALSE(missing.message.empty());

  WriteRaw(dir / "big", std::string(kLimit + 1, 'z'));
  EXPECT_EQ(PerformHttp(HttpRequest{ToUrl(dir / "big"), {}, {}}, {}).error, HttpError::TooLarge);
}

TEST_F(HttpTest, WorkerDeliversOnTheMainThread) {
  // Declared before the worker, so it outlives the worker that posts to it.
  engine::MainThreadQueue queue;
  HttpWorker worker(queue);
  const auto mainId = std::this_thread::get_id();
  std::optional<std::thread::id> workerStepOn, doneOn;
  std::vector<std::string> order;
  // The last callback runs first, on the worker thread, and may change the response; the first one
  // then sees the changed body on the pumping thread.
  worker.Get(
      server.Url("/config"),
      [&](HttpResponse& r) {
        doneOn = std::this_thread::get_id();
        order.push_back("config:" + r.body);
      },
      [&](HttpResponse& r) {
        workerStepOn = std::this_thread::get_id();
        r.body += "+parsed";
      });
  worker.Get(server.Url("/500"), [&](HttpResponse& r) { order.push_back("500:" + std::string(ToString(r.error))); });
  ASSERT_TRUE(PumpUntil(queue, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"config:{\"a\":1}+parsed", "500:error status"}));
  EXPECT_EQ(doneOn, mainId);
  ASSERT_TRUE(workerStepOn.has_value());
  EXPECT_NE(*workerStepOn, mainId);
}

// The owner may go away mid-transfer: the transfer is abandoned and its callback never runs,
// even when the answer was already posted.
TEST_F(HttpTest, DestroyedWorkerCallsNothing) {
  engine::MainThreadQueue queue;
  bool called = false;
  {
    // Destroyed straight after both requests are made, with the queue never pumped in between.
    HttpWorker worker(queue);
    worker.Get(server.Url("/slow"), [&](HttpResponse&) { called = true; });
    worker.Get(server.Url("/config"), [&](HttpResponse&) { called = true; });
  }
  {
    HttpWorker worker(queue);
    worker.Get(server.Url("/config"), [&](HttpResponse&) { called = true; });
    // Waits without draining, so the answer is in the queue when the worker dies.
    ASSERT_TRUE(WaitFor([&] { return queue.PendingCount() == 1; }));
  }
  // Runs what the dead worker left behind; it must neither reach the callback nor touch the
  // worker.
  queue.Drain();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace OmbrelSDK

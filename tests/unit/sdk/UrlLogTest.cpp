// Credentials and tokens in the service URLs never reach the log, whichever way a fetch or a
// send ends.
#include <gtest/gtest.h>

#include <optional>

#include "SdkTestSupport.h"
#include "sdk/providers/AnalyticsSink.h"
#include "sdk/providers/RemoteConfig.h"

namespace OmbrelSDK {
namespace {

using namespace sdktest;

constexpr const char* kSecrets[] = {"annxq", "pw123", "s3cret", "hunter2"};

class UrlLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.http().Get("/good", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ads_interval":12})", "application/json");
    });
    server.http().Get("/refused", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"([1,2,3])", "application/json");
    });
    server.http().Post("/events", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    server.Start();
    engine::log::SetLevel(engine::log::Level::Debug);
  }
  void TearDown() override { engine::log::SetLevel(engine::log::Level::Info); }

  // The server's URL with a user, a password, a token and a fragment added.
  std::string Secret(const std::string& path) const {
    return "http://annxq:pw123@127.0.0.1:" + std::to_string(server.port()) + path + "?token=s3cret&key=hunter2#s3cret";
  }
  void ExpectNoSecret(const LogRecorder& logs) {
    const std::string all = logs.All();
    for (const char* s : kSecrets) EXPECT_EQ(all.find(s), std::string::npos) << s << " in:\n" << all;
  }

  TempDir dir;
  engine::MainThreadQueue queue;
  TestServer server;
};

TEST_F(UrlLogTest, RemoteFetchesLogTheEndpointOnly) {
  RemoteConfig rc(queue, RemoteConfig::CachePathIn(dir.path()), {{"ads_interval", ValueType::Number, "30"}});
  for (const char* path : {"/good", "/refused", "/missing"}) {
    LogRecorder logs;
    std::optional<FetchOutcome> got;
    rc.Fetch(Secret(path), [&](const FetchOutcome& o) { got = o; });
    ASSERT_TRUE(PumpUntil(queue, [&] { return got.has_value(); })) << path;
    EXPECT_EQ(got->ok, std::string(path) == "/good") << path << ": " << got->message;
    EXPECT_NE(logs.All().find(std::string(path) + "?token=***&key=***#***"), std::string::npos)
        << path << " names the endpoint:\n"
        << logs.All();
    ExpectNoSecret(logs);
  }
}

TEST_F(UrlLogTest, FailedAnalyticsSendsLogTheEndpointOnly) {
  LogRecorder logs;
  AnalyticsOptions o;
  o.profileDir = dir.path();
  o.postUrl = Secret("/events");
  o.sendIntervalMs = 60000;
  {
    AnalyticsSink sink(o);
    sink.SetReady();
    sink.Log(Channel::Analytics, "one");
    ASSERT_TRUE(sink.WaitWritten());
    sink.SendNow();
    ASSERT_TRUE(WaitFor([&] { return sink.GetStats().sendFailures >= 1; }));
  }
  EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "/events?token=***&key=***#***")) << logs.All();
  ExpectNoSecret(logs);
}

}  // namespace
}  // namespace OmbrelSDK

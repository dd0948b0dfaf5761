/*
 * Checks how logged events become lines of JSON that are kept in a file and, when a URL is set,
 * posted in batches. The format tests call static functions only; the file tests run a sink on a
 * temporary folder, and the send tests add a local HTTP server that can refuse or hold a request.
 * An event passes from Log through a queue that waits for readiness and for the consent answer,
 * then to the file, then to the lines waiting to be sent. Writing and sending go on in the
 * background, so tests call WaitWritten before reading the file and poll GetStats for sending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "SdkTestSupport.h"
#include "sdk/providers/AnalyticsSink.h"

namespace OmbrelSDK {
namespace {

using namespace sdktest;
using nlohmann::json;

constexpr int64_t kT0 = 1767225600250;  // 2026-01-01T00:00:00.250Z

TEST(AnalyticsFormat, UtcStamps) {
  struct Row {
    int64_t ms;
    const char* want;
  };
  // One millisecond before 1970 has to give the last millisecond of 1969, so negative times round
  // down, not toward zero. The last row falls on the leap day of 2000.
  for (const Row& r : {Row{0, "1970-01-01T00:00:00.000Z"}, Row{kT0, "2026-01-01T00:00:00.250Z"},
                       Row{-1, "1969-12-31T23:59:59.999Z"}, Row{951825599999, "2000-02-29T11:59:59.999Z"}})
    EXPECT_EQ(AnalyticsSink::FormatUtc(r.ms), r.want) << r.ms;
}

// Whatever a caller passes, the line is one line of valid JSON with the four fields.
TEST(AnalyticsFormat, EveryLineIsJson) {
  struct Row {
    std::string name;
    json params;
    json wantParams;
  };
  const json nested = {{"ad_platform", "house"}, {"value", 0.0125}, {"n", 3}, {"ok", true}, {"list", {1, "two"}}};
  // Bytes that are not UTF-8 come out as the replacement character, ef bf bd. Params that are not
  // an object are wrapped under "value", so 5 becomes {"value": 5}, and null becomes an empty
  // object. The blob alone fills the line limit, so its params are swapped for a short note and
  // the event itself is kept.
  const std::vector<Row> rows = {
      {"start_doll_0", json::object(), json::object()},
      {"quote\" back\\slash\nnew line\ttab", nested, nested},
      {"caf\xc3\xa9 \xe2\x9c\xbf", json::object(), json::object()},
      {"bad utf8 \xff\xfe", {{"k", "v\xc3"}}, {{"k", "v\xef\xbf\xbd"}}},
      {"", nullptr, json::object()},
      {"array", {1, 2}, {{"value", {1, 2}}}},
      {"number", 5, {{"value", 5}}},
      {"huge", {{"blob", std::string(AnalyticsSink::kMaxLineBytes, 'x')}}, {{"dropped", "parameters too large"}}},
  };
  for (const Row& r : rows) {
    const std::string line = AnalyticsSink::FormatLine(kT0, Channel::Attribution, r.name, r.params);
    // A raw newline would split the event in two for anyone reading the file line by line; the one
    // in the second row's name must come out escaped.
    EXPECT_EQ(line.find('\n'), std::string::npos) << r.name;
    EXPECT_LE(line.size(), AnalyticsSink::kMaxLineBytes);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << "the time leads: " << line.substr(0, 40);
    json j;
    ASSERT_NO_THROW(j = json::parse(line)) << line.substr(0, 200);
    EXPECT_EQ(j.size(), 4u);
    EXPECT_EQ(j["t"], "2026-01-01T00:00:00.250Z");
    EXPECT_EQ(j["channel"], "attribution");
    EXPECT_TRUE(j["name"].is_string());
    EXPECT_EQ(j["params"], r.wantParams) << r.name;
  }
  EXPECT_EQ(json::parse(AnalyticsSink::FormatLine(kT0, Channel::Analytics, "x", {}))["channel"], "analytics");
  // A name of 5000 characters is cut to 1024.
  EXPECT_EQ(json::parse(AnalyticsSink::FormatLine(kT0, Channel::Analytics, std::string(5000, 'n'), {}))["name"]
                .get<std::string>()
                .size(),
            1024u);
}

// Gives each test a folder and a clock. Sinks are locals of the test bodies, so they are gone
// before the members they use.
class AnalyticsSinkTest : public ::testing::Test {
 protected:
  AnalyticsOptions Options() {
    AnalyticsOptions o;
    o.profileDir = dir.path();
    // Each reading is one millisecond later than the one before, and the first is exactly kT0,
    // which a test below expects on its first event. The counter is atomic because events may be
    // logged from another thread.
    o.utcMillis = [this] { return kT0 + clockMs++; };
    return o;
  }
  // A line that does not parse fails the test but is skipped, so the remaining events can still be
  // compared.
  std::vector<json> FileEvents(const std::string& path) {
    std::vector<json> out;
    for (const std::string& line : Lines(ReadRaw(path))) {
      try {
        out.push_back(json::parse(line));
      } catch (const json::exception&) {
        ADD_FAILURE() << "not JSON in " << path << ": " << line.substr(0, 120);
      }
    }
    return out;
  }
  static std::vector<std::string> Names(const std::vector<json>& events) {
    std::vector<std::string> out;
    // A missing name becomes "?" and keeps its place, which makes the gap visible in a comparison.
    for (const json& e : events) out.push_back(e.value("name", "?"));
    return out;
  }

  TempDir dir;
  std::atomic<int64_t> clockMs{0};
};

TEST_F(AnalyticsSinkTest, QueuedEventsGoFirstInOrder) {
  AnalyticsSink sink(Options());
  const std::string path = AnalyticsSink::LogPathIn(dir.path());
  for (int i = 0; i < 5; ++i) sink.Log(Channel::Analytics, "early_" + std::to_string(i));
  EXPECT_EQ(sink.QueuedBeforeReady(), 5u);
  // True although the file is empty: events held back for readiness do not count as waiting to be
  // written.
  EXPECT_TRUE(sink.WaitWritten());
  EXPECT_TRUE(ReadRaw(path).empty()) << "nothing is written before readiness";

  sink.SetReady();
  // The second call must change nothing; releasing the queue twice would repeat the early events.
  sink.SetReady();
  sink.Log(Channel::Attribution, "late_0", {{"n", 1}});
  sink.Log(Channel::Analytics, "late_1");
  ASSERT_TRUE(sink.WaitWritten());
  const auto events = FileEvents(path);
  EXPECT_EQ(Names(events),
            (std::vector<std::string>{"early_0", "early_1", "early_2", "early_3", "early_4", "late_0", "late_1"}));
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0]["t"], "2026-01-01T00:00:00.250Z") << "an event keeps the time it was logged";
  EXPECT_EQ(events[5]["channel"], "attribution");
  EXPECT_EQ(events[5]["params"], (json{{"n", 1}}));
}

// Readiness arriving while another thread logs: the file keeps that thread's order exactly.
TEST_F(AnalyticsSinkTest, ReadinessDuringLoggingKeepsOrder) {
  AnalyticsSink sink(Options());
  std::atomic<int> logged{0};
  std::thread producer([&] {
    for (int i = 0; i < 2000; ++i) {
      sink.Log(Channel::Analytics, std::to_string(i));
      logged = i + 1;
    }
  });
  // Waits for 700 of the 2000 events, so some are already queued when readiness arrives while the
  // producer is usually still logging. With a single producer there is one correct order to
  // compare with.
  WaitFor([&] { return logged >= 700; });
  sink.SetReady();
  producer.join();
  ASSERT_TRUE(sink.WaitWritten());
  const auto names = Names(FileEvents(sink.LogPath()));
  ASSERT_EQ(names.size(), 2000u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(names[i], std::to_string(i));
}

TEST_F(AnalyticsSinkTest, RotatesAtTheSizeBoundKeepingOnePreviousFile) {
  AnalyticsOptions o = Options();
  // A line here takes about 85 bytes, so a file holds eleven, and the 20 events of each run are
  // enough to force a rotation.
  o.rotateBytes = 1000;
  const std::string path = AnalyticsSink::LogPathIn(dir.path());
  int next = 0;
  for (int run = 0; run < 2; ++run) {  // a restart continues the same file and bound
    AnalyticsSink sink(o);
    sink.SetReady();
    for (int i = 0; i < 20; ++i, ++next) sink.Log(Channel::Analytics, "event_" + std::to_string(next));
    ASSERT_TRUE(sink.WaitWritten());
    EXPECT_GT(sink.GetStats().rotations, 0u);
  }
  EXPECT_LE(ReadRaw(path).size(), 1000u);
  EXPECT_LE(ReadRaw(path + ".1").size(), 1000u);
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
  // The previous file and the current one hold the newest events, consecutive and in order.
  auto older = Names(FileEvents(path + ".1"));
  const auto newer = Names(FileEvents(path));
  ASSERT_FALSE(older.empty());
  ASSERT_FALSE(newer.empty());
  older.insert(older.end(), newer.begin(), newer.end());
  // Counts back from the last event logged: if the two files hold 18 of the 40, the first must be
  // event_22. A gap or a repeat at the join between the files breaks the run of numbers.
  const int first = next - static_cast<int>(older.size());
  for (size_t i = 0; i < older.size(); ++i) EXPECT_EQ(older[i], "event_" + std::to_string(first + static_cast<int>(i)));
}

TEST_F(AnalyticsSinkTest, UnfinishedLastLineIsCutOnOpen) {
  const std::string path = AnalyticsSink::LogPathIn(dir.path());
  const std::string good = AnalyticsSink::FormatLine(kT0, Channel::Analytics, "before_crash", {});
  // A whole line, then the start of one without its newline, as a crash in the middle of a write
  // leaves it. If the fragment stayed, the next event would be appended to it and both would be
  // unreadable.
  WriteRaw(path, good + "\n" + "{\"t\":\"2026-01-01T00:0");
  LogRecorder logs;
  {
    AnalyticsSink sink(Options());
    sink.SetReady();
    sink.Log(Channel::Analytics, "after_restart");
    ASSERT_TRUE(sink.WaitWritten());
  }
  EXPECT_EQ(Names(FileEvents(path)), (std::vector<std::string>{"before_crash", "after_restart"}));
  EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "unfinished last line"));
}

// The folder cannot be written for a while: events wait, then land in order once it can.
TEST_F(AnalyticsSinkTest, WriteFailuresAreRetriedWithoutLoss) {
  AnalyticsOptions o = Options();
  o.profileDir = dir / "profile";
  // A plain file with the folder's name makes each write fail until it is removed.
  WriteRaw(o.profileDir, "a file where the folder should be");
  LogRecorder logs;
  AnalyticsSink sink(o);
  sink.SetReady();
  sink.Log(Channel::Analytics, "a");
  sink.Log(Channel::Analytics, "b");
  // False tells the caller that events are still unwritten; a and b stay queued.
  EXPECT_FALSE(sink.WaitWritten());
  EXPECT_GT(sink.GetStats().writeFailures, 0u);
  EXPECT_EQ(sink.GetStats().written, 0u);

  std::filesystem::remove(o.profileDir);
  // Nobody creates the folder here, so the sink has to make it. Polling is needed because the
  // retry comes at a time of the sink's choosing.
  sink.Log(Channel::Analytics, "c");
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().written == 3; }));
  EXPECT_EQ(Names(FileEvents(sink.LogPath())), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AnalyticsSinkTest, ShutdownWritesEverythingReleased) {
  {
    AnalyticsSink sink(Options());
    sink.SetReady();
    // There is no WaitWritten on purpose: the destructor has to write what is still queued.
    for (int i = 0; i < 300; ++i) sink.Log(Channel::Analytics, "e" + std::to_string(i));
  }
  EXPECT_EQ(FileEvents(AnalyticsSink::LogPathIn(dir.path())).size(), 300u);
}

// A collector that accepts or refuses batches on demand and keeps what it accepted.
class AnalyticsSendTest : public AnalyticsSinkTest {
 protected:
  void SetUp() override {
    // Runs on a server thread, hence the lock around everything the test also reads. A refused
    // request is counted but its lines are not kept, so accepted holds only what got a success
    // reply.
    server.http().Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      ++requests;
      types.push_back(req.get_header_value("Content-Type"));
      if (refuse) {
        res.status = 500;
        return;
      }
      for (const std::string& line : Lines(req.body)) accepted.push_back(json::parse(line).value("name", "?"));
      batches.push_back(Lines(req.body).size());
    });
    // Raises the flag and then keeps the request open, which lets a test act while a batch is
    // under way.
    server.http().Post("/hold", [this](const httplib::Request&, httplib::Response&) {
      holding = true;
      server.Hold();
    });
    server.Start();
  }
  AnalyticsOptions SendOptions(const std::string& path = "/events") {
    AnalyticsOptions o = Options();
    o.postUrl = server.Url(path);
    o.sendIntervalMs = 60000;  // only batch size and SendNow trigger sending here
    o.batchSize = 3;
    return o;
  }
  // Returns a copy made under the lock, so the caller can compare it while requests still arrive.
  std::vector<std::string> Accepted() {
    std::lock_guard lock(mutex);
    return accepted;
  }

  TestServer server;
  std::mutex mutex;
  int requests = 0;
  bool refuse = false;
  std::atomic<bool> holding{false};
  std::vector<std::string> accepted, types;
  std::vector<size_t> batches;
};

TEST_F(AnalyticsSendTest, BatchesCarryTheFileLinesInOrder) {
  AnalyticsSink sink(SendOptions());
  sink.Log(Channel::Analytics, "q0");
  sink.Log(Channel::Analytics, "q1");
  sink.SetReady();
  for (int i = 0; i < 5; ++i) sink.Log(Channel::Attribution, "e" + std::to_string(i));
  ASSERT_TRUE(sink.WaitWritten());
  // Seven events in batches of 3 give two full ones. The seventh waits until SendNow, hence the
  // sizes 3, 3 and 1 below.
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().sent == 6; })) << "two full batches go by themselves";
  EXPECT_EQ(sink.GetStats().unsent, 1u);
  sink.SendNow();
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().sent == 7; }));
  EXPECT_EQ(Accepted(), Names(FileEvents(sink.LogPath())));
  EXPECT_EQ(Accepted(), (std::vector<std::string>{"q0", "q1", "e0", "e1", "e2", "e3", "e4"}));
  std::lock_guard lock(mutex);
  EXPECT_EQ(batches, (std::vector<size_t>{3, 3, 1}));
  for (const auto& t : types) EXPECT_EQ(t, "application/x-ndjson");
}

TEST_F(AnalyticsSendTest, FailedBatchIsKeptForLater) {
  refuse = true;
  AnalyticsSink sink(SendOptions());
  sink.SetReady();
  sink.Log(Channel::Analytics, "a");
  sink.Log(Channel::Analytics, "b");
  ASSERT_TRUE(sink.WaitWritten());
  // Two events are below the batch size of 3, so this call is what starts the one request that
  // fails.
  sink.SendNow();
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().sendFailures == 1; }));
  EXPECT_EQ(sink.GetStats().unsent, 2u);
  {
    std::lock_guard lock(mutex);
    refuse = false;
  }
  sink.Log(Channel::Analytics, "c");
  ASSERT_TRUE(sink.WaitWritten());
  sink.SendNow();
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().sent == 3; }));
  // The refused lines go out again ahead of the newer one, and none of them twice.
  EXPECT_EQ(Accepted(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(sink.GetStats().unsent, 0u);
}

TEST_F(AnalyticsSendTest, UnsentLinesAreBounded) {
  refuse = true;
  AnalyticsOptions o = SendOptions();
  // With room for 3 unsent lines, events 0 and 1 are pushed out when 3 and 4 arrive: the oldest go
  // first. The batch size of 100 keeps the sink from sending by itself.
  o.maxUnsent = 3;
  o.batchSize = 100;
  AnalyticsSink sink(o);
  sink.SetReady();
  for (int i = 0; i < 5; ++i) sink.Log(Channel::Analytics, std::to_string(i));
  ASSERT_TRUE(sink.WaitWritten());
  EXPECT_EQ(sink.GetStats().unsent, 3u);
  EXPECT_EQ(sink.GetStats().unsentDropped, 2u);
  {
    std::lock_guard lock(mutex);
    refuse = false;
  }
  sink.SendNow();
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().sent == 3; }));
  EXPECT_EQ(Accepted(), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(FileEvents(sink.LogPath()).size(), 5u) << "the file keeps what sending gave up";
}

TEST(AnalyticsFormat, IdentifiersAreRemovedAtAnyDepth) {
  // Keys match whatever their case, as Device_ID and IDFA show, and are removed inside nested
  // objects and lists as well. ad_unit does not match and stays, and a value that is not an object
  // comes back unchanged.
  const json params = {{"level", 3},
                       {"Device_ID", "d-1"},
                       {"details", {{"advertising_id", "a-1"}, {"ad_unit", "banner"}, {"IDFA", "x"}}},
                       {"list", json::array({json{{"user_id", "u"}, {"k", 1}}, 5})},
                       {"ip", "10.0.0.1"}};
  const json want = {{"level", 3}, {"details", {{"ad_unit", "banner"}}}, {"list", json::array({json{{"k", 1}}, 5})}};
  EXPECT_EQ(AnalyticsSink::WithoutIdentifiers(params), want);
  EXPECT_EQ(AnalyticsSink::WithoutIdentifiers(json("plain")), json("plain"));
}

// A player in a region that asks: nothing is written or sent before the answer; a "no" keeps
// only the analytics events, locally, without identifiers.
TEST_F(AnalyticsSendTest, DeclinedConsentSendsNothingAndKeepsNoAttribution) {
  AnalyticsOptions o = SendOptions();
  o.consent = Consent::Pending;
  // With a batch size of 1 any line allowed to go would go at once, which makes the count of zero
  // requests at the end a stricter check.
  o.batchSize = 1;
  AnalyticsSink sink(o);
  // Readiness alone releases nothing while consent is pending; both are needed.
  sink.SetReady();
  sink.Log(Channel::Analytics, "early", {{"device_id", "d-1"}, {"level", 1}});
  sink.Log(Channel::Attribution, "af_early");
  ASSERT_TRUE(sink.WaitWritten());
  EXPECT_TRUE(ReadRaw(sink.LogPath()).empty()) << "nothing is written before the answer";
  EXPECT_EQ(sink.QueuedBeforeReady(), 2u);

  sink.SetConsent(Consent::Declined);
  sink.Log(Channel::Attribution, "af_late", {{"revenue", 1}});
  sink.Log(Channel::Analytics, "ad_impression", {{"ad_format", "BANNER"}, {"details", {{"advertising_id", "a"}}}});
  ASSERT_TRUE(sink.WaitWritten());
  sink.SendNow();
  sink.SendNow();
  const auto events = FileEvents(sink.LogPath());
  EXPECT_EQ(Names(events), (std::vector<std::string>{"early", "ad_impression"}));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["params"], (json{{"level", 1}}));
  EXPECT_EQ(events[1]["params"], (json{{"ad_format", "BANNER"}, {"details", json::object()}}));
  const auto stats = sink.GetStats();
  // The two attribution events: af_early, dropped from the queue when the answer came, and
  // af_late, refused when logged.
  EXPECT_EQ(stats.refusedByConsent, 2u);
  EXPECT_EQ(stats.unsent, 0u) << "nothing waits to be sent";
  EXPECT_EQ(stats.sent, 0u);
  std::lock_guard lock(mutex);
  // The server counts refused posts too, so zero means that none was even attempted.
  EXPECT_EQ(requests, 0);
}

TEST_F(AnalyticsSendTest, GrantedConsentReleasesTheHeldEventsAndSends) {
  AnalyticsOptions o = SendOptions();
  o.consent = Consent::Pending;
  AnalyticsSink sink(o);
  sink.Log(Channel::Analytics, "early", {{"device_id", "d-1"}});
  // The answer comes after readiness here, so it is SetConsent that releases the held event.
  sink.SetReady();
  sink.SetConsent(Consent::Granted);
  sink.Log(Channel::Attribution, "af_late", {{"user_id", "u"}});
  ASSERT_TRUE(sink.WaitWritten());
  sink.SendNow();
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().sent == 2; }));
  EXPECT_EQ(Accepted(), (std::vector<std::string>{"early", "af_late"}));
  const auto events = FileEvents(sink.LogPath());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["params"], json::object()) << "logged before the answer: no identifiers";
  EXPECT_EQ(events[1]["params"], (json{{"user_id", "u"}})) << "after a yes, params are as given";
}

TEST_F(AnalyticsSendTest, ADeclineGivesUpTheLinesWaitingToBeSent) {
  refuse = true;
  AnalyticsSink sink(SendOptions());
  sink.SetReady();
  sink.Log(Channel::Analytics, "a");
  ASSERT_TRUE(sink.WaitWritten());
  sink.SendNow();
  ASSERT_TRUE(WaitFor([&] { return sink.GetStats().sendFailures == 1; }));
  sink.SetConsent(Consent::Declined);
  // Read without waiting: the waiting line must be gone by the time SetConsent returns. It stays
  // in the file, where the last check finds it.
  EXPECT_EQ(sink.GetStats().unsent, 0u);
  {
    std::lock_guard lock(mutex);
    refuse = false;
  }
  sink.Log(Channel::Analytics, "b");
  ASSERT_TRUE(sink.WaitWritten());
  sink.SendNow();
  EXPECT_EQ(sink.GetStats().sent, 0u);
  EXPECT_EQ(Accepted(), std::vector<std::string>{});
  EXPECT_EQ(Names(FileEvents(sink.LogPath())), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AnalyticsSendTest, ShutdownAbandonsABatchInFlight) {
  {
    AnalyticsSink sink(SendOptions("/hold"));
    sink.SetReady();
    sink.Log(Channel::Analytics, "x");
    ASSERT_TRUE(sink.WaitWritten());
    sink.SendNow();
    // Waits until the server has the request, so the destructor that follows meets a batch in
    // flight. It has to return without a reply, or the test would hang on the held request.
    ASSERT_TRUE(WaitFor([&] { return holding.load(); }));
  }
  // Giving up the request costs nothing on disk, as the line was written before it was sent.
  EXPECT_EQ(FileEvents(AnalyticsSink::LogPathIn(dir.path())).size(), 1u);
}

}  // namespace
}  // namespace OmbrelSDK

/*
 * Checks how remote configuration travels from a JSON document to the typed getters. ReadValue
 * converts one value, ParseRemoteConfig applies it to a list of declared keys, and RemoteConfig
 * fetches a document from a URL or path, stages the good values and serves them after Activate.
 * Getters fall back from activated values to the packaged defaults, and a cache file carries the
 * values over to the next instance. The fixture supplies a folder, a queue and a server. Outcomes
 * arrive only while the queue is pumped, so each test pumps before it looks at a result.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <nlohmann/json.hpp>

#include "SdkTestSupport.h"
#include "sdk/providers/RemoteConfig.h"

namespace OmbrelSDK {
namespace {

using namespace sdktest;
using nlohmann::json;

TEST(RemoteConfigValues, ReadValueByType) {
  // An empty want means the value must be refused for that type.
  struct Row {
    const char* json;
    ValueType type;
    std::optional<ConfigValue> want;
  };
  // Fractions are cut toward zero, so -12.9 gives -12. The text 9007199254740993 is 2^53 + 1,
  // which a double cannot hold, so it has to be read as an integer to come out exact.
  // 18446744073709551615 is 2^64 - 1 and does not fit int64_t. A String key takes an object as its
  // JSON text but refuses bare numbers and booleans.
  const Row rows[] = {
      {"12", ValueType::Number, int64_t{12}},
      {"12.9", ValueType::Number, int64_t{12}},
      {"-12.9", ValueType::Number, int64_t{-12}},
      {"\"12.9\"", ValueType::Number, int64_t{12}},
      {"\" 7 \"", ValueType::Number, int64_t{7}},
      {"\"9007199254740993\"", ValueType::Number, int64_t{9007199254740993}},
      {"1e3", ValueType::Number, int64_t{1000}},
      {"1e300", ValueType::Number, std::nullopt},
      {"18446744073709551615", ValueType::Number, std::nullopt},
      {"true", ValueType::Number, std::nullopt},
      {"\"twelve\"", ValueType::Number, std::nullopt},
      {"\"\"", ValueType::Number, std::nullopt},
      {"null", ValueType::Number, std::nullopt},
      {"[1]", ValueType::Number, std::nullopt},
      {"true", ValueType::Boolean, true},
      {"false", ValueType::Boolean, false},
      {"\"True\"", ValueType::Boolean, true},
      {"\"FALSE\"", ValueType::Boolean, false},
      {"1", ValueType::Boolean, true},
      {"0", ValueType::Boolean, false},
      {"2", ValueType::Boolean, std::nullopt},
      {"\"yes\"", ValueType::Boolean, std::nullopt},
      {"null", ValueType::Boolean, std::nullopt},
      {"\"text\"", ValueType::String, std::string("text")},
      {"\"\"", ValueType::String, std::string()},
      {R"({"b":[1,2]})", ValueType::String, std::string(R"({"b":[1,2]})")},
      {"5", ValueType::String, std::nullopt},
      {"false", ValueType::String, std::nullopt},
      {"null", ValueType::String, std::nullopt},
  };
  for (const Row& r : rows) {
    std::string why;
    const auto got = ReadValue(json::parse(r.json), r.type, &why);
    EXPECT_EQ(got, r.want) << r.json << " as " << ToString(r.type);
    EXPECT_EQ(got.has_value(), why.empty()) << r.json << ": a refusal says why, a value does not";
  }
}

// Defaults are written as text and read by the key's type, with letter case ignored for booleans.
// Names absent from this list are ignored when a document is parsed.
const std::vector<ConfigKey> kKeys = {
    {"ads_interval", ValueType::Number, "30"},
    {"resume_ads", ValueType::Boolean, "True"},
    {"show_collection", ValueType::Boolean, "false"},
    {"data_item", ValueType::String, "packaged"},
};

TEST(RemoteConfigValues, DocumentsKeepOnlyGoodValues) {
  LogRecorder logs;
  // Holds one case of each kind: a fraction, text that is no boolean, boolean text, an undeclared
  // name and an object for a String key. Only the declared key with the bad value lands in
  // rejected; the undeclared one is dropped without being listed there.
  const ParsedConfig p = ParseRemoteConfig(
      R"({"ads_interval":12.9,"resume_ads":"yes please","show_collection":"True","unknown":1,"data_item":{"x":1}})",
      kKeys);
  ASSERT_TRUE(p.documentOk);
  EXPECT_EQ(p.values.at("ads_interval"), ConfigValue(int64_t{12}));
  EXPECT_EQ(p.values.at("show_collection"), ConfigValue(true));
  EXPECT_EQ(p.values.at("data_item"), ConfigValue(std::string(R"({"x":1})")));
  EXPECT_EQ(p.values.count("resume_ads"), 0u);
  EXPECT_EQ(p.values.count("unknown"), 0u);
  EXPECT_EQ(p.rejected, std::vector<std::string>{"resume_ads"});
  EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "resume_ads"));

  // The whole document must be one JSON object with nothing after it. Valid JSON of another kind,
  // such as null or an array, is refused just like broken text.
  for (const char* bad : {"", "{", "{\"ads_interval\":}", "[1,2]", "\"text\"", "null", "{} trailing"}) {
    const ParsedConfig refused = ParseRemoteConfig(bad, kKeys);
    EXPECT_FALSE(refused.documentOk) << bad;
    EXPECT_FALSE(refused.error.empty()) << bad;
    EXPECT_TRUE(refused.values.empty()) << bad;
  }
}

// A server answering every kind of document the service layer may meet.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.http();
    s.Get("/good", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ads_interval":12.9,"resume_ads":"True","data_item":"remote"})", "application/json");
    });
    s.Get("/partial", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"show_collection":true,"ads_interval":"soon"})", "application/json");
    });
    s.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
      // A readable value comes before the break, so a parser that kept what it had read so far
      // would let 99 through.
      res.set_content(R"({"ads_interval":99,)", "application/json");
    });
    s.Get("/500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      // The body is a valid document on purpose: the status alone must keep 500 out of the values.
      res.set_content(R"({"ads_interval":500})", "application/json");
    });
    s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      // Well-formed JSON with 3 MiB of padding, so size is the only ground for refusing it.
      res.set_content(R"({"ads_interval":1,"pad":")" + std::string(3 * 1024 * 1024, ' ') + "\"}", "application/json");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.Hold();
      res.set_content(R"({"ads_interval":1})", "application/json");
    });
    server.Start();
  }

  // Each call builds a provider on the same cache path, so a second call within a test acts as a
  // restart of the program.
  std::unique_ptr<RemoteConfig> Make() {
    HttpOptions http;
    // Only /slow (held until the test ends) reaches it; generous so a loaded machine never
    // turns the 3 MiB answer into a timeout.
    http.totalTimeoutMs = 3000;
    return std::make_unique<RemoteConfig>(queue, RemoteConfig::CachePathIn(dir.path()), kKeys, http);
  }

  // Turns the asynchronous fetch into a blocking one by pumping the queue until the callback has
  // run. It activates after failures too, so a bad answer that had staged anything would show up
  // in the getters.
  FetchOutcome FetchAndActivate(RemoteConfig& rc, const std::string& source) {
    std::optional<FetchOutcome> got;
    rc.Fetch(source, [&](const FetchOutcome& o) {
      got = o;
      rc.Activate();
    });
    EXPECT_TRUE(PumpUntil(queue, [&] { return got.has_value(); })) << source;
    return got.value_or(FetchOutcome{});
  }

  // Members are destroyed in reverse order: the server goes first and the folder last. Providers
  // made inside a test are locals and are gone before any of these.
  TempDir dir;
  engine::MainThreadQueue queue;
  TestServer server;
};

TEST_F(RemoteConfigTest, DefaultsBeforeAnyFetch) {
  auto rc = Make();
  EXPECT_EQ(rc->LastFetchState(), FetchState::NoFetchYet);
  EXPECT_EQ(rc->GetInt("ads_interval"), 30);
  EXPECT_TRUE(rc->GetBool("resume_ads")) << "the default text \"True\" reads as true";
  EXPECT_FALSE(rc->GetBool("show_collection"));
  EXPECT_EQ(rc->GetString("data_item"), "packaged");
  EXPECT_FALSE(rc->IsFetched("ads_interval"));

  LogRecorder logs;
  // An unknown key gives the zero value of the type asked for and logs a warning. Find returns
  // null for it, so callers of Find must check.
  EXPECT_EQ(rc->GetInt("nope"), 0);
  EXPECT_FALSE(rc->GetBool("nope"));
  EXPECT_EQ(rc->GetString("nope"), "");
  EXPECT_EQ(rc->Find("nope"), nullptr);
  EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "nope"));
}

TEST_F(RemoteConfigTest, FetchedValuesWaitForActivation) {
  auto rc = Make();
  std::optional<FetchOutcome> got;
  rc->Fetch(server.Url("/good"), [&](const FetchOutcome& o) { got = o; });
  // The queue has not been pumped yet, so the outcome cannot have been delivered and the state
  // must still be Pending.
  EXPECT_EQ(rc->LastFetchState(), FetchState::Pending);
  EXPECT_EQ(rc->LastSuccessUtcMillis(), 0);
  ASSERT_TRUE(PumpUntil(queue, [&] { return got.has_value(); }));
  ASSERT_TRUE(got->ok) << got->message;
  // Counts the accepted values in the answer: ads_interval, resume_ads and data_item.
  EXPECT_EQ(got->values, 3u);
  EXPECT_EQ(rc->LastFetchState(), FetchState::Success);
  EXPECT_GT(rc->LastSuccessUtcMillis(), 0);
  // Success describes the fetch, not what the getters serve. The new number stays staged until
  // Activate, so values do not change under a caller in the middle of its work.
  EXPECT_EQ(rc->GetInt("ads_interval"), 30) << "not active before Activate";
  EXPECT_TRUE(rc->HasPending());

  // Returns true only when there was something staged, which the second call shows.
  EXPECT_TRUE(rc->Activate());
  EXPECT_FALSE(rc->Activate()) << "nothing left to activate";
  EXPECT_EQ(rc->GetInt("ads_interval"), 12) << "12.9 is cached as 12";
  EXPECT_TRUE(rc->GetBool("resume_ads"));
  EXPECT_EQ(rc->GetString("data_item"), "remote");
  EXPECT_FALSE(rc->GetBool("show_collection")) << "a key the answer lacks keeps its default";
}

// After one good fetch, no bad answer of any kind may change a cached value.
TEST_F(RemoteConfigTest, BadAnswersKeepTheCachedValues) {
  auto rc = Make();
  ASSERT_TRUE(FetchAndActivate(*rc, server.Url("/good")).ok);
  // The raw bytes are compared after each failure, so even a rewrite with different formatting
  // would be noticed.
  const std::string cacheBefore = ReadRaw(rc->CachePath());
  ASSERT_FALSE(cacheBefore.empty());

  struct Row {
    const char* path;
    HttpError error;
  };
  // /malformed expects no HttpError because the transfer itself succeeded and the parser refused
  // the text. Callers must therefore look at ok, since error alone does not tell of every failure.
  for (const Row& r : {Row{"/malformed", HttpError::None}, Row{"/500", HttpError::Status},
                       Row{"/huge", HttpError::TooLarge}, Row{"/slow", HttpError::Timeout},
                       Row{"/missing", HttpError::Status}}) {
    const FetchOutcome o = FetchAndActivate(*rc, server.Url(r.path));
    EXPECT_FALSE(o.ok) << r.path;
    EXPECT_EQ(o.error, r.error) << r.path << ": " << o.message;
    EXPECT_FALSE(o.message.empty()) << r.path;
    EXPECT_EQ(rc->LastFetchState(), FetchState::Failure) << r.path;
    EXPECT_EQ(rc->GetInt("ads_interval"), 12) << r.path;
    EXPECT_EQ(ReadRaw(rc->CachePath()), cacheBefore) << r.path;
  }

  // A wrongly typed value is left out; the good one beside it still lands.
  const FetchOutcome partial = FetchAndActivate(*rc, server.Url("/partial"));
  // A document with a rejected value still counts as a success. Activation merges key by key:
  // "soon" leaves the earlier 12 in place while show_collection changes to true.
  EXPECT_TRUE(partial.ok);
  EXPECT_EQ(partial.rejected, 1u);
  EXPECT_EQ(rc->GetInt("ads_interval"), 12);
  EXPECT_TRUE(rc->GetBool("show_collection"));
}

TEST_F(RemoteConfigTest, ValuesSurviveARestartOffline) {
  {
    // The scope ends the first provider, so the next one can learn the values only from the cache
    // file.
    auto rc = Make();
    ASSERT_TRUE(FetchAndActivate(*rc, server.Url("/good")).ok);
  }
  const std::string url = server.Url("/good");
  server.Stop();

  auto rc = Make();
  // Nothing has been fetched or activated on this instance; the constructor loaded the cache.
  // IsFetched is true for cached values and stays false for show_collection, which the answer
  // never held.
  EXPECT_EQ(rc->GetInt("ads_interval"), 12);
  EXPECT_TRUE(rc->IsFetched("ads_interval"));
  EXPECT_EQ(rc->GetString("data_item"), "remote");
  EXPECT_FALSE(rc->GetBool("show_collection"));
  EXPECT_FALSE(rc->IsFetched("show_collection"));

  const FetchOutcome o = FetchAndActivate(*rc, url);
  EXPECT_FALSE(o.ok);
  // With the server stopped the fetch fails to connect, and the cached 12 must still be served.
  EXPECT_EQ(o.error, HttpError::Connect) << o.message;
  EXPECT_EQ(rc->GetInt("ads_interval"), 12);
}

TEST_F(RemoteConfigTest, DamagedCacheIsMovedAsideAndDefaultsServe) {
  const std::string cache = RemoteConfig::CachePathIn(dir.path());
  // Cut off in the middle, as an interrupted write would leave it. The 4 must not be used, so the
  // default 30 is expected.
  WriteRaw(cache, "{\"ads_interval\": 4");
  LogRecorder logs;
  auto rc = Make();
  EXPECT_EQ(rc->GetInt("ads_interval"), 30);
  EXPECT_EQ(ReadRaw(cache + ".corrupt"), "{\"ads_interval\": 4") << "kept for a look, not deleted";
  EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "damaged cache"));

  // A hand-edited cache with one bad value loses only that value.
  rc.reset();
  // The old provider is already gone, so this text is what the next constructor reads. "x" is no
  // number and falls back to 30, while data_item is kept.
  WriteRaw(cache, R"({"ads_interval":"x","data_item":"kept"})");
  rc = Make();
  EXPECT_EQ(rc->GetInt("ads_interval"), 30);
  EXPECT_EQ(rc->GetString("data_item"), "kept");
}

TEST_F(RemoteConfigTest, FileSources) {
  WriteRaw(dir / "server values.json", R"({"ads_interval":45,"show_collection":"true"})");
  // The same file is given as a plain path and as a file URL. Its name holds a space, so the URL
  // form also tests that escaping is undone.
  for (const std::string& source : {dir / "server values.json", ToUrl(dir / "server values.json")}) {
    auto rc = Make();
    const FetchOutcome o = FetchAndActivate(*rc, source);
    ASSERT_TRUE(o.ok) << source << ": " << o.message;
    EXPECT_EQ(rc->GetInt("ads_interval"), 45);
    EXPECT_TRUE(rc->GetBool("show_collection"));
  }
  auto rc = Make();
  EXPECT_FALSE(FetchAndActivate(*rc, dir / "absent.json").ok);
}

TEST_F(RemoteConfigTest, ReadsAcrossTypes) {
  // data_item is a String key holding digits, so that reading it as a number has something to
  // convert.
  WriteRaw(dir / "v.json", R"({"ads_interval":1,"data_item":"17"})");
  auto rc = Make();
  ASSERT_TRUE(FetchAndActivate(*rc, dir / "v.json").ok);
  EXPECT_TRUE(rc->GetBool("ads_interval")) << "a number is true exactly when it is 1";
  // This key is not in the document, so its default answers. The text "True" is held as a boolean,
  // which is why it reads as 1 here and as lower-case "true" below.
  EXPECT_EQ(rc->GetInt("resume_ads"), 1);
  EXPECT_EQ(rc->GetInt("data_item"), 17);
  EXPECT_EQ(rc->GetString("resume_ads"), "true");
  EXPECT_EQ(rc->GetString("ads_interval"), "1");
}

// A declared key holding a value nested far deeper than any real document overflowed the
// worker's stack when the value was turned into text (or previewed for the refusal line), on
// every start, before anything was cached. Such documents are refused whole, before parsing.
TEST(RemoteConfigValues, DeeplyNestedDocumentsAreRefusedWhole) {
  LogRecorder logs;
  // Far beyond what a recursive walk can be expected to survive on a thread's stack, so the depth
  // has to be found without recursion.
  constexpr size_t kDeep = 200000;
  std::string arrays = std::string(kDeep, '[') + std::string(kDeep, ']');
  std::string objects;
  // Builds {"a":{"a": and so on down to a single 1, then closes every level, because objects must
  // be counted as well as arrays.
  for (size_t i = 0; i < kDeep; ++i) objects += "{\"a\":";
  objects += "1" + std::string(kDeep, '}');
  for (const std::string* deep : {&arrays, &objects}) {
    // One key would need the value turned into text and the other would need it previewed in a
    // refusal. Both must be stopped before either happens.
    for (const char* key : {"data_item", "ads_interval"}) {
      const ParsedConfig p = ParseRemoteConfig("{\"" + std::string(key) + "\":" + *deep + "}", kKeys);
      EXPECT_FALSE(p.documentOk) << key;
      EXPECT_NE(p.error.find("nested deeper"), std::string::npos) << p.error;
      EXPECT_TRUE(p.values.empty());
    }
  }
  // Brackets inside strings are text, and a catalog-shaped value stays well within the limit.
  const ParsedConfig ok = ParseRemoteConfig(
      R"({"data_item":[{"listItem":[{"colorData":["1,2,3,4"]}]}],"ads_interval":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})",
      kKeys);
  EXPECT_TRUE(ok.documentOk) << ok.error;
  EXPECT_EQ(ok.values.count("data_item"), 1u);
  // The bracket text passes the depth check but is no number, so only that key is rejected and the
  // document stands.
  EXPECT_EQ(ok.rejected, std::vector<std::string>{"ads_interval"});
}

// Remote numbers were accepted whatever their size and narrowed to 32 bits by the reader
// (1e18 became -1,486,618,624; 4,294,967,297 became 1). Each key has its range now.
TEST(RemoteConfigValues, NumbersOutsideTheirKeysRangeAreRefused) {
  // The second key keeps the default range, which the rows show to be that of a signed 32-bit
  // integer: 2147483647 passes and 2147483648 does not.
  std::vector<ConfigKey> keys = {{"ads_interval", ValueType::Number, "30"}, {"anything", ValueType::Number, "3"}};
  keys[0].min = 0;
  // Both ends are included: 0 and 86400 are accepted, -1 and 86401 are not.
  keys[0].max = 86400;
  const struct {
    const char* value;
    bool interval, anything;  // accepted by the ranged key / by the key with the default range
  } rows[] = {
      {"1e18", false, false},       {"4294967297", false, false}, {"2147483648", false, false},
      {"-1", false, true},          {"-100000", false, true},     {"1e300", false, false},
      {"-1e300", false, false},     {"\"NaN\"", false, false},    {"\"nan\"", false, false},
      {"\"inf\"", false, false},    {"\"-Infinity\"", false, false}, {"\"1e18\"", false, false},
      {"0", true, true},            {"86400", true, true},        {"86401", false, true},
      {"\"45\"", true, true},       {"2147483647", false, true},  {"-2147483648", false, true},
  };
  // Both keys get the same value in one document, so a refusal for one must not affect the other
  // or the document. The text forms of NaN and infinity are there because common number parsers
  // accept them as doubles.
  for (const auto& r : rows) {
    LogRecorder logs;
    const std::string doc = std::string("{\"ads_interval\":") + r.value + ",\"anything\":" + r.value + "}";
    const ParsedConfig p = ParseRemoteConfig(doc, keys);
    ASSERT_TRUE(p.documentOk) << doc;
    EXPECT_EQ(p.values.count("ads_interval"), r.interval ? 1u : 0u) << r.value;
    EXPECT_EQ(p.values.count("anything"), r.anything ? 1u : 0u) << r.value;
    if (!r.interval) {
      EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "\"ads_interval\"")) << r.value;
    }
  }
  // The provider serves the default (or the last good value) for a refused one.
  engine::MainThreadQueue queue;
  TempDir dir;
  // Narrowed to 32 bits this number would be 1, so getting 30 shows that it was refused and not
  // cut down.
  WriteRaw(dir / "v.json", R"({"ads_interval":4294967297})");
  RemoteConfig rc(queue, "", keys);
  std::optional<FetchOutcome> got;
  rc.Fetch(dir / "v.json", [&](const FetchOutcome& o) { got = o; });
  ASSERT_TRUE(PumpUntil(queue, [&] { return got.has_value(); }));
  rc.Activate();
  EXPECT_EQ(rc.GetInt("ads_interval"), 30);
  EXPECT_EQ(got->rejected, 1u);
}

// curl opened a FIFO given as the remote document and waited for a writer for ever, holding the
// worker (and every settled frame) and then the join at exit. Devices and folders are as bad.
TEST_F(RemoteConfigTest, SpecialFilesAreNeverOpened) {
  const std::string fifo = dir / "remote.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto rc = Make();
  // Frees a worker stuck in open() so a failing run ends instead of hanging in the join.
  struct Unblock {
    std::string path;
    ~Unblock() {
      // With O_NONBLOCK, opening a FIFO for writing fails at once if nobody is reading. If a
      // reader is stuck in open(), this succeeds and lets it go on, and the close then gives it
      // end of file.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  } unblock{fifo};
  // Covers a FIFO and devices in both path and URL form, plus a folder. /dev/zero never ends, so
  // opening it could keep a reader busy until some limit stopped it.
  for (const std::string& source : {fifo, ToUrl(fifo), std::string("/dev/zero"), std::string("file:///dev/null"),
                                    dir.path()}) {
    LogRecorder logs;
    const FetchOutcome o = FetchAndActivate(*rc, source);
    EXPECT_FALSE(o.ok) << source;
    EXPECT_NE(o.message.find("not a regular file"), std::string::npos) << source << ": " << o.message;
    EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "not a regular file")) << source;
  }
  EXPECT_EQ(rc->GetInt("ads_interval"), 30);
}

// A FIFO in place of the cache held the constructor (and so the start) in open().
TEST_F(RemoteConfigTest, ACacheThatIsNotARegularFileIsNotOpened) {
  const std::string cache = RemoteConfig::CachePathIn(dir.path());
  // Has to exist before Make, because the constructor is what reads the cache.
  ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);
  // Lets a constructor stuck in open() go on, so a failing run ends.
  std::atomic<bool> done{false};
  // Polls every 5 ms until the constructor has returned or kPatience has run out, then opens the
  // write end once. When the constructor returns normally there is no reader and the open simply
  // fails.
  std::thread unblock([&] {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int fd = ::open(cache.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  LogRecorder logs;
  auto rc = Make();
  // Set before the join; otherwise the helper would sleep through the whole of kPatience.
  done = true;
  unblock.join();
  EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "not a regular file"));
  EXPECT_EQ(rc->GetInt("ads_interval"), 30);
  // A good fetch replaces the FIFO with the real cache.
  WriteRaw(dir / "v.json", R"({"ads_interval":45})");
  ASSERT_TRUE(FetchAndActivate(*rc, dir / "v.json").ok);
  struct stat st {};
  // stat reads the file's type without opening it, so the check cannot block even if the FIFO is
  // still there.
  ASSERT_EQ(::stat(cache.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
}  // namespace OmbrelSDK

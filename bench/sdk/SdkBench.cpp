// What the service layer costs the frame and the disk: formatting and logging one event on the
// caller's thread, an event made durable (write + fsync) end to end, and parsing a large remote
// configuration document on the transfer worker.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "sdk/providers/AnalyticsSink.h"
#include "sdk/providers/RemoteConfig.h"

namespace OmbrelSDK {
namespace {

using nlohmann::json;

const json& ImpressionParams() {
  static const json p = {{"ad_platform", "house"},   {"ad_source", "house"}, {"ad_unit_name", "inter_main"},
                         {"ad_format", "INTER"},     {"value", 0.0125},      {"currency", "USD"}};
  return p;
}

std::string ScratchDir(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / (std::string("pastelia-bench-") + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

void BM_FormatLine(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(AnalyticsSink::FormatLine(1767225600250, Channel::Analytics, "ad_impression",
                                                       ImpressionParams()));
}
BENCHMARK(BM_FormatLine);

// The caller's share: format and hand over; the writer thread does the I/O meanwhile.
void BM_LogCallerSide(benchmark::State& state) {
  AnalyticsOptions o;
  o.profileDir = ScratchDir("log");
  AnalyticsSink sink(o);
  sink.SetReady();
  for (auto _ : state) sink.Log(Channel::Analytics, "ad_impression", ImpressionParams());
  sink.WaitWritten();
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(o.profileDir);
}
BENCHMARK(BM_LogCallerSide);

// One event until it is on disk: the fsync dominates.
void BM_LogDurable(benchmark::State& state) {
  AnalyticsOptions o;
  o.profileDir = ScratchDir("durable");
  AnalyticsSink sink(o);
  sink.SetReady();
  for (auto _ : state) {
    sink.Log(Channel::Analytics, "start_doll_0");
    sink.WaitWritten();
  }
  std::filesystem::remove_all(o.profileDir);
}
BENCHMARK(BM_LogDurable)->UseRealTime();

// A document shaped like the real one: twenty switches and a catalog text of about 1 MiB.
void BM_ParseRemoteConfig(benchmark::State& state) {
  std::vector<ConfigKey> keys;
  json doc = json::object();
  for (int i = 0; i < 20; ++i) {
    keys.push_back({"switch_" + std::to_string(i), i % 2 ? ValueType::Boolean : ValueType::Number, "0"});
    doc["switch_" + std::to_string(i)] = i % 2 ? json(true) : json(12.9);
  }
  json catalog = json::array();
  while (catalog.dump().size() < 1024 * 1024)
    catalog.push_back({{"name", "item_" + std::to_string(catalog.size())}, {"price", 120}, {"skins", {"a", "b"}}});
  keys.push_back({"data_item", ValueType::String, ""});
  doc["data_item"] = catalog.dump();
  const std::string text = doc.dump();
  for (auto _ : state) benchmark::DoNotOptimize(ParseRemoteConfig(text, keys));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseRemoteConfig)->Unit(benchmark::kMillisecond);

// Fetch of a small file:// document through the worker until the main thread has it.
void BM_FetchFileRoundTrip(benchmark::State& state) {
  engine::log::SetLevel(engine::log::Level::Warning);
  const std::string dir = ScratchDir("fetch");
  {
    std::ofstream(dir + "/values.json") << R"({"ads_interval":30,"resume_ads":true})";
  }
  engine::MainThreadQueue queue;
  RemoteConfig rc(queue, "", {{"ads_interval", ValueType::Number, "0"}, {"resume_ads", ValueType::Boolean, "false"}});
  for (auto _ : state) {
    bool done = false;
    rc.Fetch(dir + "/values.json", [&](const FetchOutcome&) { done = true; });
    while (!done) queue.Drain();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FetchFileRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace OmbrelSDK

// The preference store as the game uses it (a setter per change, a getter per screen value)
// and the JPEG encoding of a saved-look snapshot.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/ImageCodec.h"
#include "engine/storage/Preferences.h"

namespace engine {
namespace {

// A store in a scratch profile folder, already holding a player record's worth of keys.
struct Store {
  std::string dir;
  std::unique_ptr<Preferences> prefs;
  std::vector<std::string> keys;

  explicit Store(int keyCount) {
    log::SetLevel(log::Level::Warning);
    std::string pattern = (std::filesystem::temp_directory_path() / "pastelia-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string("pastelia-bench");
    prefs = Preferences::Open(dir);
    for (int i = 0; i < keyCount; ++i) {
      keys.push_back("KEY_" + std::to_string(i) + "_SUFFIXQX");
      if (i % 2) prefs->SetInt(keys.back(), i);
      else prefs->SetString(keys.back(), "value " + std::to_string(i));
    }
  }
  ~Store() {
    prefs.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

constexpr int kKeys = 200;

// Each iteration stores a new value, so every call is a committed transaction.
void BM_PrefSetInt(benchmark::State& state) {
  Store s(kKeys);
  int v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.prefs->SetInt("PLAYER_MONEY_SUFFIXQX", ++v));
  state.counters["persistent"] = s.prefs->IsPersistent();
  state.counters["failures"] = s.prefs->WriteFailures();
}
BENCHMARK(BM_PrefSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefSetString(benchmark::State& state) {
  Store s(kKeys);
  // An outfit-string sized value.
  std::string value(static_cast<size_t>(state.range(0)), 'a');
  int v = 0;
  for (auto _ : state) {
    value[0] = static_cast<char>('a' + (++v % 26));
    value[1] = static_cast<char>('a' + (v / 26 % 26));
    benchmark::DoNotOptimize(s.prefs->SetString("ITEM_CHARACTER_SUFFIXQX", value));
  }
  state.counters["failures"] = s.prefs->WriteFailures();
}
BENCHMARK(BM_PrefSetString)->Arg(16)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Storing the value already there touches no disk.
void BM_PrefSetUnchanged(benchmark::State& state) {
  Store s(kKeys);
  s.prefs->SetInt("PLAYER_MONEY_SUFFIXQX", 7);
  for (auto _ : state) benchmark::DoNotOptimize(s.prefs->SetInt("PLAYER_MONEY_SUFFIXQX", 7));
}
BENCHMARK(BM_PrefSetUnchanged)->Unit(benchmark::kMicrosecond);

void BM_PrefGetInt(benchmark::State& state) {
  Store s(kKeys);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.prefs->GetInt(s.keys[i], -1));
    i = (i + 1) % s.keys.size();
  }
}
BENCHMARK(BM_PrefGetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefGetString(benchmark::State& state) {
  Store s(kKeys);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.prefs->GetString(s.keys[i], "none"));
    i = (i + 1) % s.keys.size();
  }
}
BENCHMARK(BM_PrefGetString)->Unit(benchmark::kMicrosecond);

void BM_PrefGetMissing(benchmark::State& state) {
  Store s(kKeys);
  for (auto _ : state) benchmark::DoNotOptimize(s.prefs->GetInt("NEVER_STORED_SUFFIXQX", 220000));
}
BENCHMARK(BM_PrefGetMissing)->Unit(benchmark::kMicrosecond);

// A 512x512 picture with smooth shading and fine detail, as a doll snapshot has.
Bitmap Snapshot() {
  Bitmap img;
  img.Resize(512, 512);
  uint32_t seed = 12345;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint8_t* p = img.Pixel(x, y);
      const int grain = static_cast<int>(seed >> 28);
      p[0] = static_cast<uint8_t>((x / 2 + grain) & 0xFF);
      p[1] = static_cast<uint8_t>((y / 2 + ((x / 32 + y / 32) % 2) * 40) & 0xFF);
      p[2] = static_cast<uint8_t>(((x + y) / 4 + grain) & 0xFF);
      p[3] = 255;
    }
  return img;
}

void BM_JpegEncode512(benchmark::State& state) {
  const Bitmap img = Snapshot();
  const int quality = static_cast<int>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    auto jpeg = codec::EncodeJpeg(img, quality);
    if (!jpeg) {
      state.SkipWithError("encoding failed");
      break;
    }
    bytes = jpeg->size();
    benchmark::DoNotOptimize(jpeg->data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JpegEncode512)->Arg(codec::kDefaultJpegQuality)->Arg(95)->Unit(benchmark::kMillisecond);

// The way back, for comparison: what loading a saved thumbnail costs.
void BM_JpegDecode512(benchmark::State& state) {
  const auto jpeg = codec::EncodeJpeg(Snapshot());
  if (!jpeg) {
    state.SkipWithError("encoding failed");
    return;
  }
  for (auto _ : state) {
    auto img = codec::Decode(*jpeg);
    benchmark::DoNotOptimize(img);
  }
}
BENCHMARK(BM_JpegDecode512)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine

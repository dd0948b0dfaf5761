// The main thread while 21 full-canvas pictures (1080 x 1920 JPEG) load: every frame pumps the
// loader, then sleeps out the rest of a 60 Hz frame, as a game's frame would. Reported per run:
// the longest and the mean main-thread time a frame spent on uploads and callbacks. Textures are
// made by SDL's software renderer, the headless path.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/assets/AsyncLoader.h"
#include "engine/assets/DecodeAhead.h"
#include "engine/assets/Picture.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/storage/ImageCodec.h"

namespace engine {
namespace {

constexpr int kPictures = 21;

// Pictures with real detail (gradients and grain), so decoding costs what a photo costs.
struct Fixture {
  std::filesystem::path dir;
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;

  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("pastelia-bench-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Background");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    uint32_t seed = 1;
    for (int i = 0; i < kPictures; ++i) {
      auto* px = static_cast<uint8_t*>(s->pixels);
      for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) {
          seed = seed * 1664525u + 1013904223u;
          uint8_t* p = px + y * s->pitch + x * 4;
          p[0] = uint8_t(x * 255 / 1080 + (seed >> 28));
          p[1] = uint8_t(y * 255 / 1920 + i * 10);
          p[2] = uint8_t(((x + y) / 8 + (seed >> 29)) & 0xFF);
          p[3] = 255;
        }
      IMG_SaveJPG(s, (dir / ("Background/" + std::to_string(i) + ".jpg")).c_str(), 90);
    }
    SDL_FreeSurface(s);
    target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(target);
  }
  ~Fixture() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TextureFactory Factory() {
    return [r = renderer](const Bitmap& img, const std::string& name) -> TexturePtr {
      SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
      if (!t) return nullptr;
      SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
      return std::make_shared<Texture>(t, img.width, img.height, name);
    };
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// range(0): 1 = pictures kept at 540 x 960, 0 = full size; range(1): frame budget in ms (0: none).
void BM_Load21Backgrounds(benchmark::State& state) {
  Fixture& fx = Shared();
  const bool fit = state.range(0) != 0;
  AsyncLoaderSettings settings;
  settings.frameBudgetMs = state.range(1) > 0 ? double(state.range(1)) : 1e9;
  if (state.range(1) == 0) settings.frameBudgetBytes = SIZE_MAX;
  double worst = 0, sum = 0, total = 0;
  long frames = 0, busyFrames = 0;
  for (auto _ : state) {
    TextureCache cache;
    AsyncLoader loader(DataFolder(fx.dir.string()), fx.Factory(), &cache, settings);
    std::vector<SpritePtr> shown;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPictures; ++i)
      loader.Load({"Background/" + std::to_string(i) + ".jpg", fit ? 540 : 0, fit ? 960 : 0},
                  [&](const TexturePtr& t) { shown.push_back(Sprite::Whole(t)); });
    while (loader.Pending() > 0) {
      const auto frameStart = std::chrono::steady_clock::now();
      const LoaderFrameStats s = loader.Pump();
      worst = std::max(worst, s.ms);
      if (s.uploads + s.callbacks > 0) {
        sum += s.ms;
        ++busyFrames;
      }
      ++frames;
      std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
    }
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (shown.size() != size_t(kPictures)) state.SkipWithError("not every picture arrived");
  }
  const double runs = double(state.iterations());
  state.counters["worst_frame_ms"] = worst;
  state.counters["mean_busy_frame_ms"] = busyFrames ? sum / busyFrames : 0;
  state.counters["frames"] = frames / runs;
  state.counters["all_loaded_ms"] = total / runs;
  state.counters["workers"] = AsyncLoader(DataFolder(fx.dir.string()), nullptr).WorkerCount();
}
BENCHMARK(BM_Load21Backgrounds)
    ->Args({1, 3})   // the default: fitted to the window, 3 ms budget
    ->Args({1, 0})   // fitted, no budget
    ->Args({0, 3})   // full size, 3 ms budget
    ->Args({0, 0})   // full size, no budget
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One worker's share: read, decode and fit one picture.
void BM_DecodeAndFitOne(benchmark::State& state) {
  Fixture& fx = Shared();
  DataFolder data(fx.dir.string());
  const auto bytes = data.ReadBytes("Background/0.jpg");
  for (auto _ : state) {
    Bitmap img;
    DecodePicture(*bytes, "bench", img);
    if (state.range(0)) img = ScaleDown(img, 540, 960);
    benchmark::DoNotOptimize(img.rgba.data());
  }
  state.SetLabel(state.range(0) ? "decode + fit to 540x960" : "decode only");
}
BENCHMARK(BM_DecodeAndFitOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One main-thread upload, the unit the frame budget is made of.
void BM_UploadOne(benchmark::State& state) {
  Fixture& fx = Shared();
  const int w = state.range(0) ? 540 : 1080, h = state.range(0) ? 960 : 1920;
  Bitmap img;
  img.Resize(w, h);
  auto factory = fx.Factory();
  for (auto _ : state) benchmark::DoNotOptimize(factory(img, "bench"));
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_UploadOne)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The layout check every decode starts with (for a PNG, a CRC pass over the file), beside the
// decode it guards: a 2048 x 2048 PNG with gradients and grain, the size of a doll page.
void BM_CheckBeforeDecode(benchmark::State& state) {
  static const std::string png = [] {
    Bitmap img;
    img.Resize(2048, 2048);
    uint32_t seed = 3;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        uint8_t* p = img.Pixel(x, y);
        p[0] = uint8_t(x / 8 + (seed >> 29));
        p[1] = uint8_t(y / 8);
        p[2] = 180;
        p[3] = uint8_t((x + y) % 256 < 200 ? 255 : 0);
      }
    return codec::EncodePng(img).value_or(std::string());
  }();
  for (auto _ : state) {
    if (state.range(0)) {
      auto img = codec::Decode(png, "bench");
      benchmark::DoNotOptimize(img);
    } else {
      benchmark::DoNotOptimize(codec::Inspect(png));
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(png.size()));
  state.SetLabel((state.range(0) ? "check + decode, " : "check only, ") + std::to_string(png.size() / 1024) + " kB PNG");
}
BENCHMARK(BM_CheckBeforeDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A doll page as a 540x960 window keeps it (2048 x 2048 halved: 1024 x 1024, 4 MB) reaching its
// texture: /0 whole in one Renderer::CreateTexture (a frame's cost before the band uploads),
// /1 the longest single DecodeAhead::Pump at its frame budget. The time is the main thread's
// in that one call; the decode runs on a worker beforehand, outside the timing.
void BM_PageUpload(benchmark::State& state) {
  static const std::filesystem::path page = [] {
    Bitmap img;
    img.Resize(2048, 2048);
    uint32_t seed = 5;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        uint8_t* p = img.Pixel(x, y);
        p[0] = uint8_t(x / 8 + (seed >> 29));
        p[1] = uint8_t(y / 8);
        p[2] = 200;
        p[3] = uint8_t((x / 64 + y / 64) % 3 ? 255 : 0);  // pieces and gaps, as an atlas has
      }
    const auto path = std::filesystem::temp_directory_path() / ("pastelia-bench-page-" + std::to_string(::getpid()) + ".png");
    codec::SavePng(img, path.string());
    return path;
  }();
  RendererSettings rs;
  rs.headless = true;
  auto renderer = Renderer::Create(rs);
  if (!renderer) return state.SkipWithError("no renderer");
  const bool bands = state.range(0) != 0;
  using Clock = std::chrono::steady_clock;
  double longest = 0;
  int pumps = 0;
  for (auto _ : state) {
    DecodeAhead ahead;
    ahead.Start({page.string()}, 2);
    while (!ahead.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    double worst = 0;
    if (!bands) {
      DecodeAhead::Picture pic = ahead.Take(page.string());
      const auto t0 = Clock::now();
      TexturePtr t = renderer->CreateTexture(pic.surface, "page");
      SDL_FreeSurface(pic.surface);
      worst = std::chrono::duration<double>(Clock::now() - t0).count();
      benchmark::DoNotOptimize(t);
    } else {
      TexturePtr t = ahead.Promise(page.string(), *renderer, false);
      pumps = 0;
      for (bool open = true; open; ++pumps) {
        const auto t0 = Clock::now();
        open = ahead.Pump(*renderer);
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - t0).count());
      }
      if (t->Pending()) return state.SkipWithError("the page was not uploaded");
    }
    longest = std::max(longest, worst);
    state.SetIterationTime(worst);
  }
  state.counters["longest_ms"] = longest * 1000;
  if (bands) state.counters["pumps"] = pumps;
  state.SetLabel(bands ? "bands, longest pump" : "whole, one CreateTexture");
}
BENCHMARK(BM_PageUpload)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine

// Pictures decoded ahead on workers: promised textures that fill in on a later pump, kept at
// half size when asked (regions still in the picture's own pixels), and the cases that fall
// back to the usual load.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/assets/DecodeAhead.h"
#include "engine/core/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/storage/ImageCodec.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Fixture {
  std::unique_ptr<Renderer> r;
  fs::path dir;
  Fixture() {
    RendererSettings s;
    s.headless = true;
    s.width = 16;
    s.height = 16;
    r = Renderer::Create(s);
    dir = fs::temp_directory_path() / ("pastelia-ahead-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Png(const std::string& name, int w, int h) {
    Bitmap b;
    b.Resize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = b.Pixel(x, y);
        p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
      }
    const std::string path = (dir / name).string();
    EXPECT_TRUE(codec::SavePng(b, path));
    return path;
  }
};

TEST(DecodeAhead, APromisedTextureFillsInOnALaterPump) {
  Fixture f;
  ASSERT_NE(f.r, nullptr);
  const std::string path = f.Png("page.png", 64, 32);
  DecodeAhead ahead;
  ahead.Start({path}, 2);
  TexturePtr t = ahead.Promise(path, *f.r, false);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->Pending());
  EXPECT_EQ(t->Width(), 64);
  EXPECT_EQ(t->Height(), 32);
  for (int i = 0; i < 500 && ahead.Pump(*f.r); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(t->Pending());
  EXPECT_EQ(t->Width(), 64);  // regions stay in the page's own pixels
  EXPECT_EQ(t->StoredWidth(), 32);
  EXPECT_EQ(t->StoredHeight(), 16);
  EXPECT_TRUE(t->StoredSmaller());
}

TEST(DecodeAhead, WaitingFillsAtOnceAndUnknownPathsFallBack) {
  Fixture f;
  ASSERT_NE(f.r, nullptr);
  const std::string path = f.Png("whole.png", 8, 8);
  DecodeAhead ahead;
  ahead.Start({path});
  EXPECT_EQ(ahead.Promise((f.dir / "other.png").string(), *f.r, true), nullptr);
  TexturePtr t = ahead.Promise(path, *f.r, true);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->Pending());
  EXPECT_FALSE(t->StoredSmaller());
  EXPECT_EQ(ahead.Promise(path, *f.r, true), nullptr);  // taken already
  // A file that is not a picture: nothing promised, the usual load reports it.
  const std::string junk = (f.dir / "junk.png").string();
  FILE* out = std::fopen(junk.c_str(), "wb");
  std::fputs("not a picture at all, not even close", out);
  std::fclose(out);
  ahead.Start({junk});
  EXPECT_EQ(ahead.Promise(junk, *f.r, true), nullptr);
}

// A frame can ask whether a picture is decoded without waiting for it: a build that yields
// until then never blocks on the worker.
TEST(DecodeAhead, ReadyTellsWhenAPictureCanBeTakenWithoutWaiting) {
  Fixture f;
  ASSERT_NE(f.r, nullptr);
  const std::string path = f.Png("ready.png", 32, 32);
  DecodeAhead ahead;
  EXPECT_TRUE(ahead.Ready(path));  // never started here: nothing to wait for
  ahead.Start({path});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ahead.Ready(path) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(ahead.Ready(path));
  EXPECT_TRUE(ahead.Done());
  TexturePtr t = ahead.Promise(path, *f.r, true);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->Pending());
  EXPECT_TRUE(ahead.Ready(path));  // taken
}

// A large page is uploaded in bands of rows over several pumps (each pump does at least one
// band and stops once its budget is spent), pictures in the order they were promised; the
// texture stays the one promised, and later loads of the path find it.
TEST(DecodeAhead, PromisesFillInBandsOverSeveralPumpsInTheOrderPromised) {
  Fixture f;
  ASSERT_NE(f.r, nullptr);
  const std::string big = f.Png("big.png", 512, 1024);  // 2 MB: four bands
  const std::string small = f.Png("small.png", 8, 8);
  DecodeAhead ahead;
  ahead.Start({big, small});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ahead.Done() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(ahead.Done());
  TexturePtr first = ahead.Promise(big, *f.r, false);
  TexturePtr second = ahead.Promise(small, *f.r, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(ahead.Arrived(big));
  EXPECT_EQ(ahead.Promised(big), first);
  EXPECT_TRUE(ahead.Has(big));
  int pumps = 0;
  while (first->Pending()) {
    ASSERT_TRUE(ahead.Pump(*f.r, 0.0)) << "a promise is still open";
    ++pumps;
    EXPECT_TRUE(second->Pending()) << "the older promise first";
    ASSERT_LT(pumps, 100);
  }
  EXPECT_GE(pumps, 5) << "made, then four bands, one a pump at no budget";
  EXPECT_TRUE(ahead.Arrived(big));
  EXPECT_FALSE(ahead.Arrived(small));
  EXPECT_FALSE(ahead.Pump(*f.r, 1000.0)) << "a generous budget finishes the rest";
  EXPECT_FALSE(second->Pending());
  EXPECT_TRUE(first->Opaque());
  EXPECT_TRUE(first->FixedPixels());
  EXPECT_EQ(first->StoredHeight(), 1024);
  EXPECT_EQ(ahead.Promised(big), first) << "a later load of the path takes the same texture";
  EXPECT_EQ(ahead.Promised((f.dir / "other.png").string()), nullptr);
  EXPECT_TRUE(ahead.Arrived((f.dir / "other.png").string())) << "nothing to wait for";
}

TEST(DecodeAhead, HalvingWeighsColoursByAlpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  auto* px = static_cast<Uint32*>(s->pixels);
  const int pitch = s->pitch / 4;
  px[0] = 0xFFFF0000u;          // opaque red
  px[1] = 0x00000000u;          // transparent black: lends no colour
  px[pitch] = 0x00000000u;
  px[pitch + 1] = 0x00000000u;
  SDL_Surface* half = DecodeAhead::Halve(s);
  ASSERT_NE(half, nullptr);
  const Uint32 got = static_cast<Uint32*>(half->pixels)[0];
  EXPECT_EQ(got >> 24, 64u);               // a quarter covered
  EXPECT_EQ((got >> 16) & 0xFF, 255u);     // still red, not darkened
  EXPECT_EQ(got & 0xFFFF, 0u);
  SDL_FreeSurface(half);
  SDL_FreeSurface(s);

  // Straight from a decoder's byte order (R, G, B, A): the same result in ARGB.
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(rgba, nullptr);
  auto* bytes = static_cast<Uint8*>(rgba->pixels);
  std::fill(bytes, bytes + rgba->pitch * 2, Uint8(0));
  bytes[0] = 255, bytes[3] = 255;  // the top-left pixel: opaque red
  half = DecodeAhead::Halve(rgba);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(static_cast<Uint32*>(half->pixels)[0], 0x40FF0000u);
  SDL_FreeSurface(half);
  SDL_FreeSurface(rgba);
}

}  // namespace
}  // namespace engine

// Asynchronous picture loads: delivery on the main thread on a later pump, failures, owners,
// cancellation, shared decodes, the per-frame budget and the cache.
#include <gtest/gtest.h>

#include <thread>

#include "AssetsTestUtil.h"
#include "engine/assets/Assets.h"

namespace engine {
namespace {

using testutil::FakeTextures;
using testutil::LogCapture;
using testutil::ScratchDir;

// Runs AsyncLoader on real picture files in a scratch folder, with fake textures standing in for a
// renderer. For each test SetUp writes the pictures, MakeLoader ties a loader to the fixture's
// folder, texture factory and cache, and Settle drives it until nothing is pending. Callbacks run
// from Pump, so the tests queue loads, wait for the decodes, pump, and then look at the counters
// their callbacks captured by reference. The loader is given a pointer to the cache and a factory
// that points at fakes, so it must not outlive the fixture.
class AsyncLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testutil::SavePicture(testutil::Solid(1080, 1920, 250, 200, 220), dir.path / "Background/HOME_BG.jpg"));
    ASSERT_TRUE(testutil::SavePicture(testutil::Solid(8, 8, 1, 2, 3), dir.path / "Avatars/1.png"));
    ASSERT_TRUE(testutil::SavePicture(testutil::Solid(16, 4, 1, 2, 3), dir.path / "Avatars/2.png"));
    // The opening bytes are those of a PNG signature but no picture follows, so the file can be
    // read and fails only at the decode.
    dir.Write("Avatars/broken.png", "\x89PNG but not really");
  }
  std::unique_ptr<AsyncLoader> MakeLoader(AsyncLoaderSettings s = {}) {
    return std::make_unique<AsyncLoader>(DataFolder(dir.str()), fakes.Factory(), &cache, s);
  }
  // Decodes everything queued, then pumps until nothing is left to deliver.
  static int Settle(AsyncLoader& loader, int maxPumps = 100) {
    int pumps = 0;
    // A frame budget can hold uploads back, so one pump may not be enough. The cap ends the loop
    // if a load never finishes, and leaves Pending above zero for the caller's checks.
    while (loader.Pending() > 0 && pumps < maxPumps) {
      loader.WaitForDecodes();
      loader.Pump();
      ++pumps;
    }
    return pumps;
  }

  ScratchDir dir;
  FakeTextures fakes;
  // Loaders made in the same test share this cache, so a second one finds what the first loaded
  // unless the test clears it.
  TextureCache cache;
};

TEST_F(AsyncLoaderTest, DeliversOnTheMainThreadOnALaterPumpScaledToFit) {
  auto loader = MakeLoader();
  const auto mainThread = std::this_thread::get_id();
  int calls = 0;
  TexturePtr got;
  // The limit is exactly half the picture each way (1080 / 2 = 540, 1920 / 2 = 960), so the
  // expected size needs no rounding.
  loader->Load({"Background/HOME_BG.jpg", 540, 960}, [&](const TexturePtr& t) {
    ++calls;
    got = t;
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
  });
  EXPECT_EQ(calls, 0) << "never inside Load";
  EXPECT_EQ(loader->Pending(), 1u);
  Settle(*loader);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Width(), 540);
  EXPECT_EQ(got->Height(), 960);
  EXPECT_EQ(got->Name(), "Background/HOME_BG.jpg");
  EXPECT_EQ(loader->Pending(), 0u);

  // Without a limit the picture keeps its size (and is a separate cache entry).
  TexturePtr full;
  loader->Load({"Background/HOME_BG.jpg"}, [&](const TexturePtr& t) { full = t; });
  Settle(*loader);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->Width(), 1080);
  EXPECT_EQ(cache.Size(), 2u);
}

TEST_F(AsyncLoaderTest, FailedLoadsLogAndCallNothing) {
  auto loader = MakeLoader();
  // The rows fail at different stages: reading the file, decoding it, and the path check.
  struct Case {
    const char* path;
    const char* logged;
  } cases[] = {
      {"Avatars/missing.png", "cannot read"},
      {"Avatars/broken.png", "cannot be decoded"},
      {"../outside.png", "refused path"},
  };
  for (const Case& c : cases) {
    // A new capture for each row keeps an earlier row's log line from satisfying this one.
    LogCapture logs;
    int calls = 0;
    loader->Load({c.path}, [&](const TexturePtr&) { ++calls; });
    Settle(*loader);
    EXPECT_EQ(calls, 0) << c.path;
    EXPECT_TRUE(logs.Has(c.logged)) << c.path;
    EXPECT_EQ(loader->Pending(), 0u) << c.path;
  }
  EXPECT_EQ(fakes.made, 0);

  // A renderer that cannot make the texture is a failure too.
  AsyncLoader noTextures(DataFolder(dir.str()), [](const Bitmap&, const std::string&) { return TexturePtr{}; });
  LogCapture logs;
  int calls = 0;
  // The picture itself is good, so the only step left to fail is the factory, which returns null.
  noTextures.Load({"Avatars/1.png"}, [&](const TexturePtr&) { ++calls; });
  Settle(noTextures);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(logs.Has("could not make a texture"));
}

// A request that asks to hear of its failure hears once, on a later pump, whether the file
// fails now or failed before; a cancelled one hears nothing.
TEST_F(AsyncLoaderTest, FailedLoadsRunTheirFailureStepOnALaterPump) {
  auto loader = MakeLoader();
  // The broken picture is listed twice so that the second request meets a path that has already
  // failed in this loader; it must still hear of the failure.
  for (const char* path : {"Avatars/broken.png", "Avatars/broken.png", "Avatars/missing.png", "../outside.png"}) {
    LogCapture logs;
    int delivered = 0, failed = 0;
    LoadRequest r(path);
    r.failed = [&] { ++failed; };
    loader->Load(r, [&](const TexturePtr&) { ++delivered; });
    EXPECT_EQ(failed, 0) << path << ": never inside Load";
    Settle(*loader);
    EXPECT_EQ(failed, 1) << path;
    EXPECT_EQ(delivered, 0) << path;
    EXPECT_EQ(loader->Pending(), 0u) << path;
  }
  int failed = 0;
  LoadRequest r("Avatars/broken.png");
  r.failed = [&] { ++failed; };
  // Cancelled before any pump, so neither the delivery nor the failure step has had a chance to
  // run.
  loader->Cancel(loader->Load(r, [](const TexturePtr&) {}));
  Settle(*loader);
  // Settle does not pump at all when nothing is pending, so one more pump makes sure that a
  // leftover failure step would show.
  loader->Pump();
  EXPECT_EQ(failed, 0) << "cancelled";

  AsyncLoader noTextures(DataFolder(dir.str()), [](const Bitmap&, const std::string&) { return TexturePtr{}; });
  LogCapture logs;
  LoadRequest good("Avatars/1.png");
  good.failed = [&] { ++failed; };
  noTextures.Load(good, [](const TexturePtr&) {});
  Settle(noTextures);
  // The counter is carried over from the cancelled request, where it stayed 0, so this 1 comes
  // from the missing texture alone.
  EXPECT_EQ(failed, 1) << "no texture made";
}

TEST_F(AsyncLoaderTest, GoneOwnersAndCancelledLoadsCallNothing) {
  auto loader = MakeLoader();
  World world;
  Node* keeper = world.CreateRoot("Keeper");
  Node* doomed = world.CreateRoot("Doomed");
  int kept = 0, dropped = 0, cancelled = 0;
  // Both owners ask for the same picture, so the load must survive losing one of its two waiters.
  loader->Load(LoadRequest("Avatars/1.png").OwnedBy(keeper->LifeToken()), [&](const TexturePtr&) { ++kept; });
  loader->Load(LoadRequest("Avatars/1.png").OwnedBy(doomed->LifeToken()), [&](const TexturePtr&) { ++dropped; });
  const LoadId id = loader->Load({"Avatars/2.png"}, [&](const TexturePtr&) { ++cancelled; });
  world.DestroyImmediate(doomed);
  loader->Cancel(id);
  Settle(*loader);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(dropped, 0) << "the requester was destroyed";
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(loader->Pending(), 0u);
  // Comparing the whole list also proves that the picture was made into a texture once, not once
  // per request.
  EXPECT_EQ(fakes.names, std::vector<std::string>{"Avatars/1.png"}) << "nobody waited for Avatars/2.png";
}

TEST_F(AsyncLoaderTest, SamePictureIsDecodedOnceAndThenServedFromTheCache) {
  auto loader = MakeLoader();
  TexturePtr a, b, c;
  loader->Load({"Avatars/1.png"}, [&](const TexturePtr& t) { a = t; });
  loader->Load({"Avatars/1.png"}, [&](const TexturePtr& t) { b = t; });
  Settle(*loader);
  ASSERT_TRUE(a);
  // This compares pointers: both callers hold the very same texture, not two equal ones.
  EXPECT_EQ(a, b);
  EXPECT_EQ(fakes.made, 1);

  loader->Load({"Avatars/1.png"}, [&](const TexturePtr& t) { c = t; });
  EXPECT_FALSE(c) << "a cache hit still arrives on the next pump";
  loader->Pump();
  EXPECT_EQ(c, a);
  EXPECT_EQ(fakes.made, 1);

  LoadRequest fresh("Avatars/1.png");
  // Skipping the cache must give a new texture object, even though the earlier one is still cached
  // and held by a.
  fresh.useCache = false;
  TexturePtr d;
  loader->Load(fresh, [&](const TexturePtr& t) { d = t; });
  Settle(*loader);
  ASSERT_TRUE(d);
  EXPECT_NE(d, a);
}

TEST_F(AsyncLoaderTest, FrameBudgetSpreadsUploadsOverPumps) {
  AsyncLoaderSettings tight;
  tight.frameBudgetMs = 0;  // only the one upload every frame is allowed
  auto loader = MakeLoader(tight);
  int calls = 0;
  for (const char* p : {"Avatars/1.png", "Avatars/2.png", "Background/HOME_BG.jpg"})
    loader->Load({p, 540, 960}, [&](const TexturePtr&) { ++calls; });
  // All three must be decoded before the first pump, or a pump might find nothing ready and count
  // no upload.
  loader->WaitForDecodes();
  for (int expected = 1; expected <= 3; ++expected) {
    const LoaderFrameStats s = loader->Pump();
    EXPECT_EQ(s.uploads, 1);
    EXPECT_EQ(calls, expected);
  }

  AsyncLoaderSettings bytes;
  // The time budget is made too large to matter, so only the byte budget can stop a pump.
  bytes.frameBudgetMs = 1e9;
  // 8 * 8 * 4 and 16 * 4 * 4 are 256 bytes each, 512 together.
  bytes.frameBudgetBytes = 8 * 8 * 4 + 16 * 4 * 4;  // exactly the two avatars
  // The first loader left the same pictures at the same limits in the cache; without this they
  // would be served from there and nothing would be uploaded.
  cache.Clear();
  auto byBytes = MakeLoader(bytes);
  for (const char* p : {"Avatars/1.png", "Avatars/2.png", "Background/HOME_BG.jpg"})
    byBytes->Load({p, 540, 960}, [](const TexturePtr&) {});
  byBytes->WaitForDecodes();
  const LoaderFrameStats first = byBytes->Pump();
  // The workers may finish in any order; the byte budget holds either way.
  EXPECT_LE(first.bytes, std::max<size_t>(bytes.frameBudgetBytes, 540 * 960 * 4));
  // If the large picture comes first it exceeds the budget by itself (540 * 960 * 4 = 2073600
  // bytes) but still goes through, as the bound above allows. In no order do all three fit in one
  // pump.
  EXPECT_LT(first.uploads, 3);
  Settle(*byBytes);
  EXPECT_EQ(byBytes->Pending(), 0u);
}

TEST_F(AsyncLoaderTest, AThrowingCallbackIsLoggedAndOthersStillRun) {
  auto loader = MakeLoader();
  int after = 0;
  loader->Load({"Avatars/1.png"}, [](const TexturePtr&) { throw std::runtime_error("boom"); });
  // Asks for the same picture as the throwing request, so the exception must not cost the other
  // waiter its delivery.
  loader->Load({"Avatars/1.png"}, [&](const TexturePtr&) { ++after; });
  LogCapture logs;
  Settle(*loader);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(logs.Has("boom"));
}

TEST_F(AsyncLoaderTest, InAWorldLoadsArriveAtTheStartOfALaterFrame) {
  World world;
  Assets assets(world, DataFolder(dir.str()), fakes.Factory());
  EXPECT_EQ(world.Get<AsyncLoader>(), &assets.loader());
  EXPECT_EQ(world.Get<LayoutRegistry>(), &assets.layouts());
  double clock = 0;
  testutil::Frame(world, clock);
  // Stays -1 if the callback never runs, which cannot equal the expected frame.
  long long arrivedAt = -1;
  const long long requestedAt = world.time.frameCount;
  assets.LoadTexture({"Avatars/1.png"}, [&](const TexturePtr&) { arrivedAt = world.time.frameCount; });
  // With the decode finished before the next frame begins, the arrival is exactly one frame later
  // rather than some frames later.
  assets.loader().WaitForDecodes();
  testutil::Frame(world, clock);
  EXPECT_EQ(arrivedAt, requestedAt + 1);
}

TEST_F(AsyncLoaderTest, ReleaseUnusedMemoryKeepsOnlyTexturesInUse) {
  World world;
  Assets assets(world, DataFolder(dir.str()), fakes.Factory());
  SpritePtr shown;
  // The sprite keeps the texture in use after the callback returns; the second load keeps nothing,
  // so only the cache holds that one.
  assets.LoadTexture({"Avatars/1.png"}, [&](const TexturePtr& t) { shown = Sprite::Whole(t); });
  assets.LoadTexture({"Avatars/2.png"}, [](const TexturePtr&) {});
  Settle(assets.loader());
  ASSERT_EQ(assets.textures().Size(), 2u);
  EXPECT_EQ(assets.textures().Bytes(), size_t(8 * 8 * 4 + 16 * 4 * 4));

  // The result is the number of textures let go: here just the one without a sprite.
  EXPECT_EQ(assets.ReleaseUnusedMemory(), 1u);
  EXPECT_TRUE(assets.textures().Find("Avatars/1.png")) << "a sprite still shows it";
  EXPECT_FALSE(assets.textures().Find("Avatars/2.png"));
  // Once the sprite is gone the first texture is unused too, so the next call releases it.
  shown.reset();
  EXPECT_EQ(assets.ReleaseUnusedMemory(), 1u);
  EXPECT_EQ(assets.textures().Size(), 0u);
}

TEST_F(AsyncLoaderTest, DestroyingTheLoaderWithWorkInFlightIsQuiet) {
  int calls = 0;
  {
    auto loader = MakeLoader();
    // The width limits run from 100 to 107, so these are eight different requests rather than one
    // shared decode. The loader goes at the end of the block without a pump, so no callback may
    // run.
    for (int i = 0; i < 8; ++i) loader->Load({"Background/HOME_BG.jpg", 100 + i, 100}, [&](const TexturePtr&) { ++calls; });
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine

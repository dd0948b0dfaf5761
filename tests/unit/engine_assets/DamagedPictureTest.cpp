// Damaged packaged pictures through the asynchronous loader: each is refused on the worker
// with one log line naming it (however often it is asked for), its callback never runs, and
// the loader still shuts down. A PNG
// cut inside an ancillary chunk used to spin inside the decoder on a worker, so quitting hung
// in the join (the binary's CTest timeout turns that into a failure).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "AssetsTestUtil.h"
#include "engine/assets/AsyncLoader.h"
#include "engine/assets/TextureCache.h"

namespace engine {
namespace {

using testutil::FakeTextures;
using testutil::LogCapture;
using testutil::ScratchDir;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DamagedPicture, EachIsRefusedWithOneLineAndTheLoaderStillQuits) {
  ScratchDir dir;
  ASSERT_TRUE(testutil::SavePicture(testutil::Solid(32, 16, 9, 8, 7), dir.path / "UI/good.png"));
  ASSERT_TRUE(testutil::SavePicture(testutil::Solid(64, 64, 200, 100, 50), dir.path / "Background/good.jpg"));
  const std::string png = ReadAll(dir.path / "UI/good.png");
  const std::string jpeg = ReadAll(dir.path / "Background/good.jpg");
  // The packaged doll page carries a background-colour chunk right after its header: cut at
  // 43 bytes, it is what hung the decoder.
  const std::string packaged = ReadAll(std::filesystem::path(PASTELIA_DATA_DIR) / "Doll/doll_1.png");
  std::string flipped = png;
  flipped[flipped.size() / 2] ^= 0x01;
  std::string forged = png;  // width 0x01000000: the CRC no longer matches either
  forged[16] = 1;

  const struct {
    const char* file;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"UI/empty.png", "", "empty"},
      {"UI/cut43.png", packaged.size() > 43 ? packaged.substr(0, 43) : png.substr(0, 43), "cut short"},
      {"UI/cut.png", png.substr(0, png.size() - 7), "cut short"},
      {"UI/flipped.png", flipped, "CRC"},
      {"UI/forged.png", forged, "CRC"},
      {"Background/cut.jpg", jpeg.substr(0, jpeg.size() / 2), "cut short"},
      {"Background/text.jpg", "not a picture", "not a PNG or JPEG"},
      {"UI/missing.png", "", "No such file"},
  };
  for (const auto& c : cases)
    if (std::string(c.file) != "UI/missing.png") dir.Write(c.file, c.bytes);

  FakeTextures fakes;
  TextureCache cache;
  {
    AsyncLoader loader(DataFolder(dir.str()), fakes.Factory(), &cache, {.workers = 2});
    for (const auto& c : cases) {
      SCOPED_TRACE(c.file);
      LogCapture logs;
      int calls = 0;
      loader.Load({c.file}, [&](const TexturePtr&) { ++calls; });
      loader.WaitForDecodes();
      loader.Pump();
      EXPECT_EQ(calls, 0);
      EXPECT_EQ(loader.Pending(), 0u);
      ASSERT_EQ(logs.lines.size(), 1u);
      EXPECT_NE(logs.lines[0].find(c.file), std::string::npos) << logs.lines[0];
      EXPECT_NE(logs.lines[0].find(c.why), std::string::npos) << logs.lines[0];
    }
    // Asked again, at the same or another size (a screen coming back), each stays quiet.
    {
      LogCapture logs;
      int calls = 0;
      for (const auto& c : cases) {
        loader.Load({c.file}, [&](const TexturePtr&) { ++calls; });
        loader.Load({c.file, 540, 960}, [&](const TexturePtr&) { ++calls; });
      }
      loader.WaitForDecodes();
      loader.Pump();
      EXPECT_EQ(calls, 0);
      EXPECT_EQ(loader.Pending(), 0u);
      EXPECT_TRUE(logs.lines.empty()) << logs.lines.size() << " lines, the first: " << logs.lines.front();
    }
    int good = 0;
    loader.Load({"UI/good.png"}, [&](const TexturePtr& t) { good += t && t->Width() == 32; });
    loader.Load({"Background/good.jpg"}, [&](const TexturePtr& t) { good += t && t->Width() == 64; });
    loader.WaitForDecodes();
    loader.Pump();
    EXPECT_EQ(good, 2) << "good pictures still load";
  }  // the workers join here
  EXPECT_EQ(fakes.made, 2);
}

}  // namespace
}  // namespace engine

// The renderer's own picture files: screenshots written onto a full disk, and textures loaded
// from cut, damaged or forged files.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"
#include "tests/support/TempFiles.h"

using namespace engine;
using ::testsupport::ReadRaw;
using ::testsupport::TempDir;
using ::testsupport::WriteRaw;

namespace {

// Checks how SaveScreenshot and LoadTexture behave when the disk or the file lets them down,
// judging both the return value and the warnings logged. The screenshot tests put a known file in
// a fresh folder, make the save fail, then compare the file's bytes and the folder's listing, so a
// half-written picture or a leftover temporary file would show. The texture test derives its
// broken files from one encoded picture and loads them in turn. A Logs object collects warnings
// from its construction to its destruction.
struct Logs {
  std::vector<std::string> lines;
  Logs() {
    // The sink holds a raw pointer to this object, so a Logs must stay where it was built.
    log::SetCaptureSink([](log::Level level, std::string_view m, void* self) {
      if (level >= log::Level::Warning) static_cast<Logs*>(self)->lines.emplace_back(m);
    }, this);
  }
  ~Logs() { log::SetCaptureSink(nullptr, nullptr); }
};

// A frame of noise: its PNG is about as large as its pixels, far over the limit below.
void DrawNoise(Renderer& r, int w, int h) {
  Bitmap img;
  img.Resize(w, h);
  uint32_t s = 7;
  for (auto& b : img.rgba) b = static_cast<uint8_t>((s = s * 1103515245u + 12345u) >> 24);
  // Opaque alpha keeps the noise from blending with the black clear colour.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  DrawList list;
  list.AddQuad(rt::Quad(rt::Px(w, h, 0, 0, w, h), r.CreateTexture(img, "noise")));
  r.BeginFrame(Color::Black());
  r.Submit(list);
  r.EndFrame();
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ScreenshotFile, AFailedWriteAtAnyStepKeepsTheEarlierScreenshot) {
  auto r = rt::Headless(40, 30);
  ASSERT_NE(r, nullptr);
  DrawNoise(*r, 40, 30);
  for (const auto step :
       {files::AtomicStep::Open, files::AtomicStep::Write, files::AtomicStep::Sync, files::AtomicStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    WriteRaw(dir / "shot.png", "earlier screenshot");
    Logs logs;
    // Armed after the earlier file is written and cleared right after the save, so the fault
    // touches nothing else in the loop.
    files::FailAtomicStepForTesting(step);
    const bool ok = r->SaveScreenshot(dir / "shot.png");
    files::FailAtomicStepForTesting(files::AtomicStep::None);
    EXPECT_FALSE(ok) << "a failed write is reported";
    EXPECT_EQ(ReadRaw(dir / "shot.png"), "earlier screenshot");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"shot.png"});
    EXPECT_EQ(logs.lines.size(), 1u);
  }
  TempDir dir;
  ASSERT_TRUE(r->SaveScreenshot(dir / "shot.png"));
  const auto back = codec::DecodeFile(dir / "shot.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 40);
}

// Under a file-size limit (ulimit -f) in a child, as the program runs: SIGXFSZ ignored.
TEST(ScreenshotFile, PastTheFileSizeLimitTheScreenshotFailsAndTheEarlierOneStays) {
  TempDir dir;
  const std::string path = dir / "shot.png";
  WriteRaw(path, "earlier screenshot");
  const pid_t pid = ::fork();
  if (pid == 0) {
    // With the signal ignored, a write past the limit returns an error the save can report; by
    // default the signal would end the child.
    files::IgnoreFileSizeSignal();
    auto r = rt::Headless(200, 150);
    if (!r) ::_exit(3);
    DrawNoise(*r, 200, 150);
    // 16 KiB against 200 x 150 x 4 = 120,000 bytes of noise. The limit binds the child alone, and
    // _exit below skips its destructors and the test framework's teardown.
    const rlimit limit{16 * 1024, 16 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(4);
    ::_exit(r->SaveScreenshot(path) ? 1 : 0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success; 3/4: set-up failed";
  EXPECT_EQ(ReadRaw(path), "earlier screenshot") << "never a cut file in its place";
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"shot.png"});
}

TEST(TextureFile, CutDamagedForgedAndMissingPicturesGiveNoTextureAndOneLine) {
  auto r = rt::Headless(16, 16);
  ASSERT_NE(r, nullptr);
  Bitmap img;
  img.Resize(12, 10);
  for (auto& b : img.rgba) b = 200;
  const std::string png = *codec::EncodePng(img);
  std::string flipped = png;
  flipped[flipped.size() / 2] ^= 0x5A;
  // 65,535 x 65,535 in a header of 150 bytes or so, its CRC made to match: 16 GB had it been
  // believed.
  std::string forged = png;
  // Width is big-endian at bytes 16 to 19 and height at 20 to 23; setting the low two bytes of
  // each gives 0x0000FFFF = 65,535.
  for (int i : {18, 19, 22, 23}) forged[i] = '\xFF';
  uint32_t crc = 0xFFFFFFFFu;
  // A PNG chunk's CRC covers its type and data but not its length: 4 + 13 bytes here, 12 to 28.
  // The result is stored big-endian at 29 to 32.
  for (int i = 12; i < 29; ++i) {
    crc ^= static_cast<uint8_t>(forged[i]);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k) forged[29 + k] = static_cast<char>(crc >> (24 - 8 * k));

  TempDir dir;
  const struct {
    const char* file;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"empty.png", "", "empty"},
      {"cut43.png", png.substr(0, 43), "cut short"},
      {"cut.png", png.substr(0, png.size() - 5), "cut short"},
      {"flipped.png", flipped, "CRC"},
      {"forged.png", forged, "larger than the limit"},
      {"missing.png", "", "cannot be read"},
  };
  for (const auto& c : cases) {
    if (std::string(c.file) != "missing.png") WriteRaw(dir / c.file, c.bytes);
    Logs logs;
    EXPECT_EQ(r->LoadTexture(dir / c.file), nullptr) << c.file;
    ASSERT_EQ(logs.lines.size(), 1u) << c.file;
    EXPECT_NE(logs.lines[0].find(dir / c.file), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[0].find(c.why), std::string::npos) << logs.lines[0];
  }
  // The same bytes undamaged must load, which shows that the failures above come from the damage.
  WriteRaw(dir / "good.png", png);
  const TexturePtr good = r->LoadTexture(dir / "good.png");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->Width(), 12);
}

}  // namespace

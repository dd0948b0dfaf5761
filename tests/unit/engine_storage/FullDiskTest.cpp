// Pictures written onto a full disk: the write reports failure, the earlier file stays whole
// and no temporary file is left. The file-size limit (what `ulimit -f` sets) runs in a child
// process, since it and the signal it raises are process-wide.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"

namespace engine {
namespace {

using testsupport::LogRecorder;
using testsupport::ReadRaw;
using testsupport::TempDir;
using testsupport::WriteRaw;

// Noise compresses badly, so its PNG is far larger than the limit below.
Bitmap Noise(int w, int h) {
  Bitmap img;
  img.Resize(w, h);
  uint32_t s = 99;
  for (auto& b : img.rgba) b = static_cast<uint8_t>((s = s * 1103515245u + 12345u) >> 24);
  return img;
}

constexpr rlim_t kLimit = 16 * 1024;

// Runs `body` in a child under the file-size limit, as the program runs (SIGXFSZ ignored at
// start-up); its exit status is the number of failed checks. Killed by a signal: -signal.
int UnderFileSizeLimit(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    files::IgnoreFileSizeSignal();
    const rlimit limit{kLimit, kLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 101;
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

TEST(FullDisk, PicturesPastTheFileSizeLimitFailAndKeepTheEarlierFile) {
  TempDir dir;
  const std::string png = dir / "shot.png", jpeg = dir / "photo.jpg", raw = dir / "thumb.dat";
  for (const auto& p : {png, jpeg, raw}) WriteRaw(p, "earlier picture");
  const Bitmap big = Noise(200, 200);  // 160 kB of pixels; neither codec gets it under 16 kB

  const int failures = UnderFileSizeLimit([&] {
    int bad = 0;
    bad += codec::SavePng(big, png) ? 1 : 0;
    bad += codec::SaveJpeg(big, jpeg, 95) ? 1 : 0;
    bad += files::WriteFileAtomic(raw, std::string(kLimit + 1, 'x')) ? 1 : 0;
    // Under the limit, writes still work.
    bad += files::WriteFileAtomic(dir / "small.dat", "fits") ? 0 : 1;
    return bad;
  });
  EXPECT_NE(failures, -SIGXFSZ) << "killed by the file-size signal";
  EXPECT_EQ(failures, 0);
  for (const auto& p : {png, jpeg, raw}) EXPECT_EQ(ReadRaw(p), "earlier picture") << p;
  EXPECT_EQ(ReadRaw(dir / "small.dat"), "fits");
  EXPECT_EQ(files::ListFolder(dir.path()),
            (std::vector<std::string>{"photo.jpg", "shot.png", "small.dat", "thumb.dat"}))
      << "no temporary file is left behind";
}

// The same through an injected failure at each step of the write, in this process.
TEST(FullDisk, AFailedPictureWriteAtAnyStepKeepsTheEarlierFile) {
  const Bitmap small = Noise(24, 16);
  for (const auto step :
       {files::AtomicStep::Open, files::AtomicStep::Write, files::AtomicStep::Sync, files::AtomicStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    WriteRaw(dir / "a.png", "earlier");
    WriteRaw(dir / "a.jpg", "earlier");
    LogRecorder logs;
    files::FailAtomicStepForTesting(step);
    const bool png = codec::SavePng(small, dir / "a.png");
    const bool jpeg = codec::SaveJpeg(small, dir / "a.jpg");
    files::FailAtomicStepForTesting(files::AtomicStep::None);
    EXPECT_FALSE(png);
    EXPECT_FALSE(jpeg);
    EXPECT_EQ(ReadRaw(dir / "a.png"), "earlier");
    EXPECT_EQ(ReadRaw(dir / "a.jpg"), "earlier");
    EXPECT_EQ(files::ListFolder(dir.path()), (std::vector<std::string>{"a.jpg", "a.png"}));
    EXPECT_TRUE(logs.Has(log::Level::Error, dir / "a.png"));
    EXPECT_TRUE(codec::SavePng(small, dir / "a.png")) << "the next write works";
    EXPECT_TRUE(codec::Inspect(ReadRaw(dir / "a.png")).Ok());
  }
}

}  // namespace
}  // namespace engine

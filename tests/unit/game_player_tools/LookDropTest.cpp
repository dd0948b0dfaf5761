// Reading the look code out of a picture file: a photo the game wrote gives its code back; files
// that are not such photos (no code, a PNG, a FIFO, a folder, a missing file) give none, each
// with a reason and without blocking.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/Bitmap.h"
#include "engine/storage/ImageCodec.h"
#include "engine/storage/JpegText.h"
#include "game/ui/screen/game/tools/LookDrop.h"
#include "tests/support/TempFiles.h"

namespace {

namespace LookDrop = CoreUI::LookDrop;

std::string Photo() {
  engine::Bitmap img;
  img.Resize(16, 16);
  for (auto& b : img.rgba) b = 200;
  return engine::codec::EncodeJpeg(img).value_or("");
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(LookDrop, APhotoGivesItsCodeBack) {
  testsupport::TempDir dir;
  const auto tagged = engine::codec::WithJpegText(Photo(), LookDrop::kJpegKey, "PLcode");
  ASSERT_TRUE(tagged);
  Write(dir / "PasteliaSS1.jpg", *tagged);
  EXPECT_EQ(LookDrop::ReadCode(dir / "PasteliaSS1.jpg"), "PLcode");
}

TEST(LookDrop, FilesWithoutALookGiveNoneAndSayWhy) {
  testsupport::TempDir dir;
  Write(dir / "plain.jpg", Photo());
  Write(dir / "shot.png", engine::codec::EncodePng([] {
                            engine::Bitmap b;
                            b.Resize(4, 4);
                            return b;
                          }())
                              .value_or(""));
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const std::string cases[] = {"plain.jpg", "shot.png", "pipe", "", "missing.jpg"};
  for (const auto& name : cases) {
    std::string why;
    EXPECT_FALSE(LookDrop::ReadCode(dir / name, &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
}

}  // namespace

// Decoding and fitting pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AssetsTestUtil.h"
#include "engine/assets/Picture.h"

namespace engine {
namespace {

using testutil::LogCapture;
using testutil::Solid;

TEST(Picture, FitSizeTable) {
  // A picture size, the box it must fit and the size expected. A limit of 0 leaves that axis free.
  struct Case {
    int w, h, maxW, maxH, outW, outH;
  } cases[] = {
      {1080, 1920, 540, 960, 540, 960},   // a full-canvas background on a half-size window
      {1080, 1920, 0, 0, 1080, 1920},     // no limit
      {100, 50, 1000, 1000, 100, 50},     // never scaled up
      {1000, 500, 300, 0, 300, 150},      // one axis limited
      {1920, 1080, 540, 960, 540, 304},   // the tighter axis wins, rounded
      {1080, 1920, 540, 540, 304, 540},
      {5000, 1, 100, 100, 100, 1},        // never below one pixel
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    // The smaller of the two ratios scales both axes. For 1920x1080 in 540x960 the ratios are
    // 0.281 and 0.889, so the width decides and the height becomes 1080 * 0.28125 = 303.75,
    // rounded to 304. For 5000x1 the height would come to 0.02 and is held at 1.
    FitSize(c.w, c.h, c.maxW, c.maxH, &w, &h);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
  }
}

// The size is read from the header alone, so a texture can be promised before the decode.
TEST(Picture, PngSizeReadsTheHeaderAndRefusesAnythingElse) {
  testutil::ScratchDir dir;
  ASSERT_TRUE(testutil::SavePicture(Solid(24, 12, 1, 2, 3), dir.path / "a.png"));
  ASSERT_TRUE(testutil::SavePicture(Solid(24, 12, 1, 2, 3), dir.path / "b.jpg"));
  std::string png;
  {
    std::ifstream in(dir.path / "a.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string wide = png;  // IHDR width 9000: over the decoders' limit
  // The width is stored big-endian in bytes 16 to 19, and 0x2328 is 9000. The height follows in
  // bytes 20 to 23.
  wide[16] = 0, wide[17] = 0, wide[18] = 0x23, wide[19] = 0x28;
  std::string empty = png;  // IHDR height 0
  empty[20] = empty[21] = empty[22] = empty[23] = 0;
  // Twenty bytes hold the signature and the width but stop just before the height.
  dir.Write("short.png", png.substr(0, 20));
  dir.Write("wide.png", wide);
  dir.Write("empty.png", empty);
  // Longer than the 24 bytes that reach the end of the height, so it has to be refused for its
  // content and not for its length.
  dir.Write("text.png", "not a picture, just some words long enough");
  struct Case {
    const char* file;
    bool ok;
    int w, h;
  } cases[] = {{"a.png", true, 24, 12}, {"b.jpg", false, 0, 0},    {"short.png", false, 0, 0}, {"wide.png", false, 0, 0},
               {"empty.png", false, 0, 0}, {"text.png", false, 0, 0}, {"missing.png", false, 0, 0}};
  for (const Case& c : cases) {
    // The sizes are compared only where a read succeeds; what a refusal leaves in them is not
    // checked here.
    int w = -1, h = -1;
    EXPECT_EQ(PngSize((dir.path / c.file).string(), &w, &h), c.ok) << c.file;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.file;
      EXPECT_EQ(h, c.h) << c.file;
    }
  }
}

TEST(Picture, ScaleDownAveragesByAreaAndAlpha) {
  // A 4x2 picture: left half a black/white checker, right half opaque red beside clear green.
  Bitmap src;
  src.Resize(4, 2);
  auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = src.Pixel(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  };
  set(0, 0, 0, 0, 0, 255), set(1, 0, 255, 255, 255, 255);
  set(0, 1, 255, 255, 255, 255), set(1, 1, 0, 0, 0, 255);
  set(2, 0, 255, 0, 0, 255), set(3, 0, 0, 255, 0, 0);
  set(2, 1, 255, 0, 0, 255), set(3, 1, 0, 255, 0, 0);

  // Each result pixel covers a 2x2 block. On the left, two black and two white pixels average to
  // 127.5. On the right, alpha averages (255 + 0 + 255 + 0) / 4 = 127.5 too, but colours are
  // weighted by alpha, so the clear green pixels count for nothing and red stays 255. The
  // tolerance of 1 allows either rounding.
  const Bitmap dst = ScaleDown(src, 2, 1);
  ASSERT_EQ(dst.width, 2);
  ASSERT_EQ(dst.height, 1);
  const uint8_t* grey = dst.Pixel(0, 0);
  EXPECT_NEAR(grey[0], 128, 1);
  EXPECT_EQ(grey[3], 255);
  const uint8_t* red = dst.Pixel(1, 0);
  EXPECT_EQ(red[0], 255) << "a transparent neighbour must not darken the colour";
  EXPECT_EQ(red[1], 0) << "nor lend it its hidden colour";
  EXPECT_NEAR(red[3], 128, 1);
}

// At 1080 / 541, about 1.996 source pixels per result pixel, the blocks share source pixels at
// their edges. A solid picture must come out with its exact colour, so weights that do not add up,
// or a read past the last row or column, would show at the corners tested.
TEST(Picture, ScaleDownByAFractionCoversEverySourcePixel) {
  const Bitmap src = Solid(1080, 1920, 200, 100, 50);
  const Bitmap dst = ScaleDown(src, 541, 961);  // not a whole factor
  ASSERT_EQ(dst.width, 541);
  ASSERT_EQ(dst.height, 961);
  for (auto [x, y] : {std::pair{0, 0}, {540, 960}, {270, 480}}) {
    const uint8_t* p = dst.Pixel(x, y);
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 50);
    EXPECT_EQ(p[3], 255);
  }
  const Bitmap same = ScaleDown(src, 2000, 2000);
  EXPECT_EQ(same.width, 1080) << "a larger target keeps the picture";
}

TEST(Picture, DecodesByContentAndRejectsCorruptData) {
  testutil::ScratchDir dir;
  Bitmap img = Solid(3, 2, 10, 20, 30, 255);
  // One clear pixel in the last corner makes the byte comparison below cover alpha, and the colour
  // kept under it, as well as the pixel order.
  img.Pixel(2, 1)[3] = 0;
  ASSERT_TRUE(testutil::SavePicture(img, dir.path / "p.jpg.png"));  // the name lies; the content decides
  std::ifstream in(dir.path / "p.jpg.png", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bitmap out;
  ASSERT_TRUE(DecodePicture(bytes, "p", out));
  EXPECT_EQ(out.width, 3);
  EXPECT_EQ(out.height, 2);
  EXPECT_EQ(out.rgba, img.rgba);

  LogCapture logs;
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  // The bitmap still holds the picture decoded above; a failed decode must empty it rather than
  // leave old pixels for the caller to use.
  EXPECT_FALSE(DecodePicture(junk, "junk.png", out));
  EXPECT_TRUE(out.Empty());
  EXPECT_FALSE(DecodePicture(nullptr, 0, "empty.png", out));
  EXPECT_TRUE(logs.Has("junk.png"));
  EXPECT_TRUE(logs.Has("empty.png"));
}

}  // namespace
}  // namespace engine

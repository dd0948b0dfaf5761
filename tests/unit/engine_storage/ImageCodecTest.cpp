/*
 * Runs the picture codec on small bitmaps made in code: encoding and decoding, files, resizing and
 * packed RGB. A synthetic picture goes through an encoder and back, and the result is compared
 * byte for byte where the format is lossless, or by average colour error where it is not. Resize
 * and stride checks use hand-written pixels instead, so the expected values can be worked out on
 * paper. Tests that touch the disk make their own temporary folder, so they share no state and
 * need no order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "TestSupport.h"
#include "engine/storage/ImageCodec.h"

namespace engine {
namespace {

using testsupport::ReadRaw;
using testsupport::TempDir;
using testsupport::WriteRaw;

// Smooth gradients with a soft disc: what thumbnails look like, and varying alpha.
Bitmap TestPicture(int w, int h) {
  Bitmap img;
  img.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Pixel(x, y);
      const float dx = x - w * 0.5f, dy = y - h * 0.4f;
      const bool disc = dx * dx + dy * dy < (w * 0.25f) * (w * 0.25f);
      // Integer ramp from 0 to 255 outside the disc: at width 67, column 66 gives 255 * 66 / 66 =
      // 255. Width and height must be at least 2, or the division is by zero.
      p[0] = static_cast<uint8_t>(disc ? 240 : 255 * x / (w - 1));
      p[1] = static_cast<uint8_t>(disc ? 180 : 255 * y / (h - 1));
      p[2] = static_cast<uint8_t>(disc ? 200 : 128);
      // Alpha differs from pixel to pixel, wrapping at 256: (40, 10) gives 280 + 30 = 310, stored
      // as 54. An encoder that dropped or flattened alpha would show up in the PNG comparison.
      p[3] = static_cast<uint8_t>((x * 7 + y * 3) % 256);
    }
  return img;
}

struct Error {
  double mean = 0;
  int max = 0;
};
// Averages the absolute difference over the three colour channels and leaves alpha out, because
// JPEG cannot carry it. One pixel off by 3, 0 and 6 gives mean 3 and max 6. The loops use the size
// of `a`, so `b` must be at least as large, and `a` must not be empty.
Error RgbError(const Bitmap& a, const Bitmap& b) {
  Error e;
  long sum = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int k = 0; k < 3; ++k) {
        const int d = std::abs(a.Pixel(x, y)[k] - b.Pixel(x, y)[k]);
        sum += d;
        e.max = std::max(e.max, d);
      }
  e.mean = double(sum) / (a.width * a.height * 3.0);
  return e;
}

TEST(ImageCodec, PngRoundTripIsExactIncludingAlpha) {
  const Bitmap src = TestPicture(67, 45);  // odd sizes catch row-pitch mistakes
  const auto png = codec::EncodePng(src);
  ASSERT_TRUE(png);
  // Byte 0 of the signature is the non-text 0x89, so the readable letters start at 1.
  EXPECT_EQ(png->substr(1, 3), "PNG");
  const auto back = codec::Decode(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 67);
  EXPECT_EQ(back->height, 45);
  EXPECT_EQ(back->rgba, src.rgba);
}

TEST(ImageCodec, JpegRoundTripIsCloseAndQualityMatters) {
  const Bitmap src = TestPicture(128, 96);
  const auto q75 = codec::EncodeJpeg(src);
  const auto q95 = codec::EncodeJpeg(src, 95);
  const auto q20 = codec::EncodeJpeg(src, 20);
  ASSERT_TRUE(q75 && q95 && q20);
  EXPECT_EQ(static_cast<unsigned char>((*q75)[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>((*q75)[1]), 0xD8);
  // The call without a quality must land strictly between 20 and 95 in size, which pins the
  // default away from both ends.
  EXPECT_LT(q20->size(), q75->size());
  EXPECT_LT(q75->size(), q95->size());

  const auto back75 = codec::Decode(*q75);
  const auto back95 = codec::Decode(*q95);
  ASSERT_TRUE(back75 && back95);
  // Fatal checks, because RgbError below indexes the decoded picture with the source's size.
  ASSERT_EQ(back75->width, 128);
  ASSERT_EQ(back75->height, 96);
  for (size_t i = 3; i < back75->rgba.size(); i += 4) ASSERT_EQ(back75->rgba[i], 255) << "JPEG decodes opaque";
  const Error e75 = RgbError(src, *back75), e95 = RgbError(src, *back95);
  EXPECT_LT(e75.mean, 3.0);
  RecordProperty("jpeg75_mean_error", std::to_string(e75.mean));
  EXPECT_LT(e95.mean, e75.mean);
  EXPECT_LT(e95.mean, 1.5) << "max " << e95.max;
}

TEST(ImageCodec, DecodesByContentNotByName) {
  TempDir dir;
  const Bitmap src = TestPicture(32, 16);
  // The archive thumbnails are JPEG bytes in files named .png.
  ASSERT_TRUE(codec::SaveJpeg(src, dir / "thumb.png"));
  ASSERT_TRUE(codec::SavePng(src, dir / "shot.jpg"));
  const auto fromJpeg = codec::DecodeFile(dir / "thumb.png");
  const auto fromPng = codec::DecodeFile(dir / "shot.jpg");
  ASSERT_TRUE(fromJpeg && fromPng);
  EXPECT_EQ(fromJpeg->width, 32);
  EXPECT_LT(RgbError(src, *fromJpeg).mean, 12.0) << "decoded as the JPEG it holds";
  EXPECT_EQ(fromPng->rgba, src.rgba);
}

TEST(ImageCodec, BadInputIsRefused) {
  TempDir dir;
  const std::string png = *codec::EncodePng(TestPicture(40, 40));
  WriteRaw(dir / "cut.png", png.substr(0, png.size() / 3));
  // The cut file above still has a valid start; these inputs fail at or just after the signature.
  const std::pair<const char*, std::string> bad[] = {
      {"empty", ""}, {"text", "hello, not a picture"}, {"png signature only", png.substr(0, 8)}};
  for (const auto& [name, bytes] : bad) EXPECT_FALSE(codec::Decode(bytes)) << name;
  EXPECT_FALSE(codec::DecodeFile(dir / "missing.png"));
  EXPECT_FALSE(codec::DecodeFile(dir / "cut.png"));

  Bitmap empty;
  EXPECT_FALSE(codec::EncodeJpeg(empty));
  EXPECT_FALSE(codec::EncodePng(empty));
  // 10 x 10 pixels need 400 bytes but only 10 are there; an encoder that went by the size alone
  // would read past the buffer.
  Bitmap mismatched;
  mismatched.width = 10;
  mismatched.height = 10;
  mismatched.rgba.resize(10);
  EXPECT_FALSE(codec::EncodePng(mismatched));
  EXPECT_FALSE(codec::SavePng(empty, dir / "x.png"));
  // A refused save must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

// Takes one RGBA cell per pixel, row by row. The iterator is not checked against the end, so the
// list must hold w * h cells.
Bitmap Filled(int w, int h, std::initializer_list<std::array<uint8_t, 4>> cells) {
  Bitmap img;
  img.Resize(w, h);
  auto it = cells.begin();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, ++it) std::copy(it->begin(), it->end(), img.Pixel(x, y));
  return img;
}

TEST(ImageCodec, StretchResize) {
  const Bitmap black_white = Filled(2, 1, {{0, 0, 0, 0}, {200, 100, 50, 255}});
  // Upscaling keeps the end colours at the edges and blends in between.
  const Bitmap wide = codec::StretchResize(black_white, 8, 3);
  ASSERT_EQ(wide.width, 8);
  ASSERT_EQ(wide.height, 3);
  for (int y = 0; y < 3; ++y) {
    // Column 0 maps to (0 + 0.5) * 2 / 8 - 0.5 = -0.375 and column 7 to 1.375, both outside the
    // two source centres, so they take the nearest end colour unblended.
    EXPECT_EQ(wide.Pixel(0, y)[0], 0);
    EXPECT_EQ(wide.Pixel(7, y)[0], 200);
    EXPECT_EQ(wide.Pixel(7, y)[3], 255);
    for (int x = 1; x < 8; ++x) EXPECT_GE(wide.Pixel(x, y)[0], wide.Pixel(x - 1, y)[0]) << "monotonic";
  }
  EXPECT_EQ(wide.Pixel(4, 1)[0], 125);  // centre 4.5 of 8 samples 0.625 of the way across

  // Halving 2x2 blocks averages each block's centre pair exactly.
  const Bitmap blocks = Filled(4, 2, {{10, 0, 0, 255}, {30, 0, 0, 255}, {100, 0, 0, 255}, {100, 0, 0, 255},
                                     {10, 0, 0, 255}, {30, 0, 0, 255}, {100, 0, 0, 255}, {100, 0, 0, 255}});
  const Bitmap half = codec::StretchResize(blocks, 2, 1);
  // Output column 0 samples at 0.5 * 2 - 0.5 = 0.5, midway between 10 and 30; column 1 samples at
  // 2.5, between two equal 100s.
  EXPECT_EQ(half.Pixel(0, 0)[0], 20);
  EXPECT_EQ(half.Pixel(1, 0)[0], 100);

  const Bitmap src = TestPicture(33, 21);
  EXPECT_EQ(codec::StretchResize(src, 33, 21).rgba, src.rgba) << "same size is a copy";
  EXPECT_TRUE(codec::StretchResize(src, 0, 5).Empty());
  EXPECT_TRUE(codec::StretchResize(Bitmap{}, 5, 5).Empty());
  const Bitmap tall = codec::StretchResize(src, 1, 300);
  EXPECT_EQ(tall.width, 1);
  EXPECT_EQ(tall.height, 300);
}

TEST(ImageCodec, RgbHelpersHonourStride) {
  const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 99, 99,  // two pixels + 2 padding bytes
                         7, 8, 9, 10, 11, 12, 99, 99};
  // The last argument is the row pitch in bytes, so the second row starts at offset 8. Assuming 6
  // would pull the 99s into the picture.
  const Bitmap img = codec::FromRgb(rgb, 2, 2, 8);
  ASSERT_EQ(img.width, 2);
  EXPECT_EQ(img.rgba, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
  // The way back is tightly packed: 12 bytes, with neither alpha nor padding.
  EXPECT_EQ(codec::ToRgb(img), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
}  // namespace engine

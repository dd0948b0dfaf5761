// Texts carried in JPEG comment segments: the picture decodes the same, the text reads back,
// a second write replaces the first, and files that are not walkable JPEGs are refused.
#include <gtest/gtest.h>

#include "engine/storage/ImageCodec.h"
#include "engine/storage/JpegText.h"

namespace engine {
namespace {

std::string SmallJpeg() {
  Bitmap img;
  img.Resize(32, 24);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.Pixel(x, y);
      // The largest values are 31 * 8 = 248 and 23 * 10 = 230, so neither ramp wraps and the
      // picture stays smooth.
      p[0] = static_cast<uint8_t>(x * 8);
      p[1] = static_cast<uint8_t>(y * 10);
      p[2] = 150;
      p[3] = 255;
    }
  auto jpeg = codec::EncodeJpeg(img);
  EXPECT_TRUE(jpeg);
  // On failure the test is already marked failed; returning an empty string avoids dereferencing
  // an empty optional.
  return jpeg ? *jpeg : std::string();
}

// Marker bytes of the segments before the scan, read here independently of the code under test.
std::vector<int> Markers(const std::string& b) {
  std::vector<int> out;
  // Starts at 2 to step over the start-of-image marker, which has no length field. The bound keeps
  // both length bytes in range.
  for (size_t pos = 2; pos + 3 < b.size();) {
    const int m = static_cast<uint8_t>(b[pos + 1]);
    out.push_back(m);
    // Compressed data follows the scan header and is not laid out as segments, so the walk has to
    // stop here.
    if (m == 0xDA) break;
    // The big-endian length counts its own two bytes but not the two marker bytes: a length of 16
    // moves on by 18.
    pos += 2 + ((static_cast<uint8_t>(b[pos + 2]) << 8) | static_cast<uint8_t>(b[pos + 3]));
  }
  return out;
}

TEST(JpegText, WrittenAfterTheApplicationSegmentsAndReadBackWithThePictureUnchanged) {
  const std::string jpeg = SmallJpeg();
  auto tagged = codec::WithJpegText(jpeg, "look", "PLabc123");
  ASSERT_TRUE(tagged);
  EXPECT_EQ(codec::ReadJpegText(*tagged, "look"), "PLabc123");
  EXPECT_FALSE(codec::ReadJpegText(*tagged, "other"));
  EXPECT_FALSE(codec::ReadJpegText(jpeg, "look"));

  const std::vector<int> before = Markers(jpeg), after = Markers(*tagged);
  // Fatal, because it also keeps after[app] in range when the loop below runs through all of
  // `before`.
  ASSERT_EQ(after.size(), before.size() + 1);
  size_t app = 0;
  while (app < before.size() && before[app] >= 0xE0 && before[app] <= 0xEF) ++app;
  EXPECT_EQ(after[app], 0xFE) << "the comment follows the leading application segments";

  auto a = codec::Decode(jpeg), b = codec::Decode(*tagged);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->rgba, b->rgba) << "decoders skip the comment";
  EXPECT_TRUE(codec::Inspect(*tagged).Ok());
}

TEST(JpegText, ASecondTextUnderTheSameKeyReplacesTheFirstAndOtherKeysStay) {
  auto once = codec::WithJpegText(SmallJpeg(), "look", "first");
  ASSERT_TRUE(once);
  // Written between the two "look" texts, so the replacement has to pick its segment by key and
  // not by position.
  auto other = codec::WithJpegText(*once, "note", "kept");
  ASSERT_TRUE(other);
  auto twice = codec::WithJpegText(*other, "look", "second");
  ASSERT_TRUE(twice);
  EXPECT_EQ(codec::ReadJpegText(*twice, "look"), "second");
  EXPECT_EQ(codec::ReadJpegText(*twice, "note"), "kept");
  // "second" is one letter longer than "first"; a leftover old segment would add far more than one
  // byte.
  EXPECT_EQ(twice->size(), other->size() + 1) << "one look segment, one byte longer text";
}

TEST(JpegText, RefusesWhatIsNotAWalkableJpeg) {
  const std::string jpeg = SmallJpeg();
  // Each case breaks the walk at a different point. In the one with a length past the end, bytes 4
  // and 5 are the first segment's length, overwritten to claim 0xFFF0 = 65520 bytes.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"a PNG signature", std::string("\x89PNG\r\n\x1a\n", 8) + jpeg.substr(8)},
      {"cut inside a segment", jpeg.substr(0, 10)},
      {"a length past the end", jpeg.substr(0, 4) + std::string("\xFF\xF0", 2) + jpeg.substr(6, 20)},
      {"no scan", jpeg.substr(0, 2) + std::string("\xFF\xD9", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(codec::WithJpegText(c.bytes, "look", "x")) << c.name;
    EXPECT_FALSE(codec::ReadJpegText(c.bytes, "look")) << c.name;
  }
  EXPECT_FALSE(codec::WithJpegText(jpeg, "", "x")) << "an empty key";
  // A segment length is 16 bits and includes itself, leaving at most 65533 bytes for the content,
  // so 70000 cannot fit.
  EXPECT_FALSE(codec::WithJpegText(jpeg, "look", std::string(70000, 'a'))) << "more than one segment holds";
}

}  // namespace
}  // namespace engine

// Pictures are checked before any decoder sees them: a cut, damaged or forged file is refused
// with one log line, and never hangs or exhausts memory. These cases hung (a cut PNG spins
// inside the decoder) or asked for gigabytes before the check existed; the binary's CTest
// timeout turns a hang into a failure.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/storage/ImageCodec.h"

namespace engine {
namespace {

using testsupport::LogRecorder;
using testsupport::ReadRaw;

uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc(type + data));
}

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

std::string Ihdr(uint32_t w, uint32_t h) { return Chunk("IHDR", Be32(w) + Be32(h) + std::string("\x08\x06\0\0\0", 5)); }

// A PNG whose layout is whole: header, a little (not necessarily enough) data, end.
std::string PngClaiming(uint32_t w, uint32_t h) {
  return kPngSignature + Ihdr(w, h) + Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
         Chunk("IEND", "");
}

// A baseline JPEG frame header claiming w x h, a scan and the end marker.
std::string JpegClaiming(uint16_t w, uint16_t h) {
  auto be16 = [](uint16_t v) { return std::string{char(v >> 8), char(v)}; };
  std::string sof = std::string("\xFF\xC0", 2) + be16(11) + "\x08" + be16(h) + be16(w) + std::string("\x01\x01\x11\x00", 4);
  std::string sos = std::string("\xFF\xDA", 2) + be16(8) + std::string("\x01\x01\x00\x00\x3F\x00", 6);
  return std::string("\xFF\xD8", 2) + sof + sos + std::string("\x12\x34\x56", 3) + std::string("\xFF\xD9", 2);
}

// A small frame followed by `scans` scans of a byte each.
std::string ManyScans(int scans) {
  std::string jpeg = JpegClaiming(8, 8);
  jpeg.resize(jpeg.size() - 2);  // the end marker
  const std::string sos = std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) + "\x55";
  for (int i = 1; i < scans; ++i) jpeg += sos;
  return jpeg + std::string("\xFF\xD9", 2);
}

Bitmap CheckNoise(int w, int h) {
  Bitmap img;
  img.Resize(w, h);
  uint32_t s = 12345;
  for (auto& b : img.rgba) b = static_cast<uint8_t>((s = s * 1103515245u + 12345u) >> 24);
  return img;
}

// A few packaged pictures: the largest doll page, interface pieces and backgrounds.
std::vector<std::string> PackagedPictures() {
  std::vector<std::string> out;
  const std::filesystem::path data = PASTELIA_DATA_DIR;
  for (const char* rel : {"Doll/doll_1.png", "UI/loading.png", "Background/HOME_BG.jpg", "Background/WIN_BG.jpg",
                          "ReplaceBg/HintBG/4.jpg"})
    if (std::filesystem::exists(data / rel)) out.push_back((data / rel).string());
  return out;
}

TEST(PictureCheck, TheCutPngThatHungTheDecoderIsRefused) {
  // Signature, header and a background-colour chunk cut three bytes in: 44 bytes on which
  // SDL_image's reader looped for ever.
  const std::string cut = kPngSignature + Ihdr(16, 16) + Be32(6) + "bKGD" + std::string("\0\xff\0", 3);
  ASSERT_EQ(cut.size(), 44u);
  const codec::PictureInfo info = codec::Inspect(cut);
  EXPECT_EQ(info.format, codec::PictureFormat::Png);
  EXPECT_EQ(info.width, 16);
  EXPECT_NE(info.problem.find("cut short"), std::string::npos) << info.problem;

  LogRecorder logs;
  EXPECT_FALSE(codec::Decode(cut, "Avatars/cut.png"));
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].text.find("Avatars/cut.png"), std::string::npos) << logs.lines[0].text;
  EXPECT_NE(logs.lines[0].text.find("cut short"), std::string::npos) << logs.lines[0].text;
}

// Every length a cut can leave, from a real picture of each format: refused, and quickly.
TEST(PictureCheck, PackagedPicturesCutShortAreRefused) {
  const auto files = PackagedPictures();
  if (files.empty()) GTEST_SKIP() << "no packaged data at " << PASTELIA_DATA_DIR;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const std::string whole = ReadRaw(path);
    ASSERT_GT(whole.size(), 200u);
    const codec::PictureInfo info = codec::Inspect(whole);
    EXPECT_TRUE(info.Ok()) << info.problem;
    const size_t n = whole.size();
    for (size_t len : {size_t{1}, size_t{2}, size_t{8}, size_t{33}, size_t{40}, size_t{43}, size_t{44}, size_t{57},
                       size_t{100}, n / 3, n / 2, n - 13, n - 2, n - 1}) {
      LogRecorder logs;
      EXPECT_FALSE(codec::Decode(std::string_view(whole).substr(0, len), path)) << "cut to " << len;
      EXPECT_EQ(logs.lines.size(), 1u) << "cut to " << len;
    }
  }
}

// Every packaged PNG and JPEG passes the check, and cut to 43 bytes (where the decoder hung)
// is refused.
TEST(PictureCheck, EveryPackagedPicturePassesWholeAndFailsCut) {
  const std::filesystem::path data = PASTELIA_DATA_DIR;
  if (!std::filesystem::is_directory(data)) GTEST_SKIP() << "no packaged data";
  int checked = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(data)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".png" && ext != ".jpg")) continue;
    const std::string bytes = ReadRaw(e.path().string());
    const codec::PictureInfo info = codec::Inspect(bytes);
    EXPECT_TRUE(info.Ok()) << e.path() << ": " << info.problem;
    EXPECT_FALSE(codec::Inspect(std::string_view(bytes).substr(0, 43)).Ok()) << e.path();
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(PictureCheck, DamagedBytesAreRefused) {
  const std::string png = *codec::EncodePng(CheckNoise(64, 48));
  const std::string jpeg = *codec::EncodeJpeg(CheckNoise(64, 48));
  ASSERT_TRUE(codec::Inspect(png).Ok());
  ASSERT_TRUE(codec::Inspect(jpeg).Ok());
  auto flipped = [](std::string s, size_t at) {
    s[at] = static_cast<char>(s[at] ^ 0xFF);
    return s;
  };
  auto replaced = [](std::string s, size_t at, const std::string& with) { return s.replace(at, with.size(), with); };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello, not a picture"},
      {"png signature only", png.substr(0, 8)},
      {"png signature byte", flipped(png, 3)},
      {"png header size", flipped(png, 18)},
      {"png data byte", flipped(png, png.size() / 2)},
      {"png end chunk", flipped(png, png.size() - 6)},
      {"png chunk length past the end", replaced(png, 33, Be32(0x7FFFFFF0u))},
      {"png without IHDR first", kPngSignature + Chunk("IDAT", "x") + Chunk("IEND", "")},
      {"png without data", kPngSignature + Ihdr(4, 4) + Chunk("IEND", "")},
      {"png of zero width", PngClaiming(0, 10)},
      {"jpeg start only", jpeg.substr(0, 2)},
      {"jpeg cut in the scan", jpeg.substr(0, jpeg.size() - 40)},
      {"jpeg without the end marker", jpeg.substr(0, jpeg.size() - 2)},
      {"jpeg segment length past the end", replaced(jpeg, 4, "\xFF\xF0")},
      {"jpeg marker replaced by data", flipped(jpeg, 2)},
      {"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4)},
      {"jpeg of zero height", JpegClaiming(10, 0)},
      {"jpeg of a thousand scans", ManyScans(1000)},
  };
  for (const auto& c : cases) {
    LogRecorder logs;
    const codec::PictureInfo info = codec::Inspect(c.bytes);
    EXPECT_FALSE(info.Ok()) << c.name;
    EXPECT_FALSE(codec::Decode(c.bytes, c.name)) << c.name;
    ASSERT_EQ(logs.lines.size(), 1u) << c.name;
    EXPECT_NE(logs.lines[0].text.find(c.name), std::string::npos) << logs.lines[0].text;
    EXPECT_NE(logs.lines[0].text.find(info.problem), std::string::npos) << logs.lines[0].text;
  }
}

TEST(PictureCheck, SizesBeyondTheLimitAreRefusedFromTheHeader) {
  const struct {
    uint32_t w, h;
    bool ok;
  } sizes[] = {
      {65535, 65535, false}, {20000, 20000, false}, {8192, 8193, false}, {8193, 1, false},
      {8192, 8192, false},   // 67 million pixels: beyond the area limit
      {8000, 8000, true},    // exactly at the area limit
      {8192, 7812, true},    {2048, 2048, true}, {1, 1, true},
  };
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    const codec::PictureInfo png = codec::Inspect(PngClaiming(s.w, s.h));
    EXPECT_EQ(png.Ok(), s.ok) << png.problem;
    EXPECT_EQ(png.width, static_cast<int>(s.w));
    if (s.w <= 65535 && s.h <= 65535) {
      const codec::PictureInfo jpeg = codec::Inspect(JpegClaiming(uint16_t(s.w), uint16_t(s.h)));
      EXPECT_EQ(jpeg.Ok(), s.ok) << jpeg.problem;
      EXPECT_EQ(jpeg.height, static_cast<int>(s.h));
    }
    if (!s.ok) {
      EXPECT_NE(png.problem.find("larger than the limit"), std::string::npos) << png.problem;
      LogRecorder logs;
      EXPECT_FALSE(codec::Decode(PngClaiming(s.w, s.h), "Background/huge.png"));
      ASSERT_EQ(logs.lines.size(), 1u);
      EXPECT_NE(logs.lines[0].text.find("Background/huge.png"), std::string::npos);
    }
  }
  // A header of a size the decoder can hold that has too little data still fails cleanly.
  EXPECT_FALSE(codec::Decode(PngClaiming(64, 64)));
  EXPECT_TRUE(codec::Inspect(ManyScans(100)).Ok()) << "progressive pictures have a dozen scans";
}

TEST(PictureCheck, TheLargestContentPictureDecodes) {
  const std::string path = std::string(PASTELIA_DATA_DIR) + "/Doll/doll_1.png";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no packaged data";
  const auto image = codec::DecodeFile(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2048);
  EXPECT_EQ(image->height, 2048);
}

}  // namespace
}  // namespace engine

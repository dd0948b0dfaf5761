// The house ads' wide pictures (Ads/Native/1..5.png, one per promotion): real PNG files at
// 1000 x 500, painted edge to edge (native layouts crop them to their media box, so a
// transparent corner would show as a hole), with real detail, and no two alike (a generator
// that binds every item to the same scene still writes five valid files).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/storage/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPromos = 5;  // the house cards, in their order
constexpr int kWidth = 1000;
constexpr int kHeight = 500;

fs::path Data() {
  if (const char* env = std::getenv("PASTELIA_DATA_DIR")) return env;
  return PASTELIA_DATA_DIR;
}

fs::path Promo(int i) { return Data() / "Ads/Native" / (std::to_string(i) + ".png"); }

bool HasPngSignature(const fs::path& p) {
  static const char kSig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  std::ifstream f(p, std::ios::binary);
  char head[8] = {};
  f.read(head, sizeof head);
  return f.gcount() == 8 && std::equal(head, head + 8, kSig);
}

class PromoPictures : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef PASTELIA_WORLD_CONTENT
    if (!fs::exists(Promo(1))) GTEST_SKIP() << "world content is not part of this build";
#endif
  }
};

// One case per picture, so that every faulty picture is reported, not only the first.
class PromoPicture : public PromoPictures, public ::testing::WithParamInterface<int> {};

TEST_P(PromoPicture, IsAWidePngPaintedEdgeToEdgeWithDetail) {
  const fs::path p = Promo(GetParam());
  ASSERT_TRUE(fs::exists(p)) << p << " is missing";
  // The decoder goes by content; the file name promises PNG, so check the bytes say so.
  EXPECT_TRUE(HasPngSignature(p)) << "not PNG data";
  const auto img = engine::codec::DecodeFile(p.string());
  ASSERT_TRUE(img.has_value()) << "does not decode";
  ASSERT_EQ(img->width, kWidth);
  ASSERT_EQ(img->height, kHeight);
  ASSERT_EQ(img->rgba.size(), static_cast<size_t>(kWidth) * kHeight * 4);

  std::unordered_set<uint32_t> colours;
  size_t seeThrough = 0;
  for (size_t px = 0; px < img->rgba.size(); px += 4) {
    const uint8_t* c = &img->rgba[px];
    if (c[3] != 255) ++seeThrough;
    colours.insert(uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2]);
  }
  EXPECT_EQ(seeThrough, 0u) << "pixels that are not fully opaque";
  // A flat fill gives one colour and a failed scene a handful; a drawn scene with its
  // gradients and smoothed edges gives thousands.
  EXPECT_GE(colours.size(), 500u);
}

INSTANTIATE_TEST_SUITE_P(HouseCards, PromoPicture, ::testing::Range(1, kPromos + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Card" + std::to_string(i.param); });

TEST_F(PromoPictures, NoTwoAreAlike) {
  std::vector<engine::Bitmap> all;
  for (int i = 1; i <= kPromos; ++i) {
    auto img = engine::codec::DecodeFile(Promo(i).string());
    ASSERT_TRUE(img.has_value()) << Promo(i);
    all.push_back(std::move(*img));
  }
  for (int a = 0; a < kPromos; ++a)
    for (int b = a + 1; b < kPromos; ++b) {
      if (all[a].width != all[b].width || all[a].height != all[b].height) continue;
      // Count the pixels that differ clearly; the same scene twice differs nowhere.
      size_t differ = 0;
      for (size_t px = 0; px < all[a].rgba.size(); px += 4) {
        int d = 0;
        for (int ch = 0; ch < 3; ++ch) d += std::abs(all[a].rgba[px + ch] - all[b].rgba[px + ch]);
        if (d > 24) ++differ;
      }
      EXPECT_GT(differ, all[a].rgba.size() / 4 / 4) << a + 1 << ".png and " << b + 1 << ".png look the same";
    }
}

}  // namespace

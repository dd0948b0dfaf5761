// Outfit codes on the packaged catalog: random outfits made by the wardrobe's own rules round
// trip exactly, every one-character change is refused, and catalogs that lost or reordered
// items read what they still have.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Crc32.h"
#include "engine/core/Random.h"
#include "PackagedCatalog.h"
#include "game/character/CategoryController.h"
#include "game/character/OutfitCode.h"
#include "game/character/OutfitRules.h"

namespace {

using namespace SimpleDoll;
namespace Code = SimpleDoll::OutfitCode;

// Turns looks into text codes and reads them back against candidate lists, taken from the packaged
// catalog or from an altered copy of it. SetUp fills the candidates once the base fixture has the
// catalog live, and RandomLook supplies looks that the wardrobe's rules can reach. The tests then
// compare status, outfit entries and background. The random generators have fixed seeds, so a
// failing look comes up again on the next run.
struct OutfitCodeTest : testsupport::PackagedCatalog {
  std::vector<std::vector<std::string>> candidates;

  void SetUp() override {
    PackagedCatalog::SetUp();
    // A skip inside the base SetUp returns from that function only. Without this check the code
    // would go on to ask for the category list although no controller was created.
    if (IsSkipped()) return;
    candidates = Code::Candidates(CategoryController::CategoryDataList());
  }

  // The way a player gets there: the defaults or a shuffle (whose outfits are longer), then a
  // run of wears with the exclusions.
  static Outfit RandomLook(engine::Random& r) {
    Outfit o = OutfitRules::DefaultOutfit();
    if (r.Chance(0.3f))
      if (auto shuffled = OutfitRules::RandomOutfit(r)) o = *shuffled;
    const auto& cats = CategoryController::CategoryDataList();
    const int wears = r.Range(0, 25);
    for (int k = 0; k < wears; ++k) {
      // The drawn number is used directly as an index, so this relies on Range leaving out its
      // upper bound.
      const auto& c = cats[static_cast<size_t>(r.Range(0, static_cast<int>(cats.size())))];
      // An empty category has no valid index to draw, so the wear is passed over.
      if (c.listItem.empty()) continue;
      OutfitRules::Wear(o, c.listItem[static_cast<size_t>(r.Range(0, static_cast<int>(c.listItem.size())))]);
    }
    return o;
  }
};

TEST_F(OutfitCodeTest, TheCatalogHasNoTwoItemsACodeCannotTellApart) {
  // The exact round trips depend on this: if two items looked the same to a code, decoding could
  // return the wrong one.
  EXPECT_EQ(Code::Collisions(candidates), std::vector<std::string>{});
}

TEST_F(OutfitCodeTest, TenThousandRandomLooksRoundTripExactlyInShortPrintableCodes) {
  engine::Random r(20261226);
  size_t longest = 0;
  for (int i = 0; i < 10000; ++i) {
    const Outfit look = RandomLook(r);
    // About half the codes carry -1 instead of a background number, and that value has to come
    // back unchanged too.
    const int bg = r.Chance(0.5f) ? r.Range(0, 255) : -1;
    const std::string code = Code::Encode(look, bg);
    longest = std::max(longest, code.size());
    // The bounds leave out the space and everything below it, the delete character and all bytes
    // beyond ASCII, whether char is signed or not.
    ASSERT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c > 32 && c < 127; })) << code;
    const Code::Decoded d = Code::Decode(code, candidates);
    ASSERT_EQ(d.status, Code::Status::Ok) << code;
    ASSERT_EQ(OutfitRules::Join(d.outfit), OutfitRules::Join(look)) << code;
    ASSERT_EQ(d.background, bg) << code;
  }
  EXPECT_LE(longest, 80u);
  // Spaces and line ends around a pasted code do not matter.
  const std::string code = Code::Encode(OutfitRules::DefaultOutfit());
  EXPECT_EQ(Code::Decode("  " + code + "\r\n", candidates).status, Code::Status::Ok);
}

TEST_F(OutfitCodeTest, EveryOneCharacterChangeIsRefused) {
  // Besides the 64 characters that the hand-made code in the next test is built from, this tries a
  // few others. A space put in the last place is trimmed away by Decode, so that case also covers
  // a code cut short by one character.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_+/= .";
  engine::Random r(7);
  for (int n = 0; n < 60; ++n) {
    // Odd rounds carry their own number as background, 1 to 59, and even rounds carry -1.
    const std::string code = Code::Encode(RandomLook(r), n % 2 ? n : -1);
    for (size_t i = 0; i < code.size(); ++i)
      for (char c : alphabet) {
        // Putting the same character back would leave the code intact, and it would rightly be
        // accepted.
        if (c == code[i]) continue;
        std::string bad = code;
        bad[i] = c;
        const Code::Decoded d = Code::Decode(bad, candidates);
        ASSERT_FALSE(d.ok()) << code << " at " << i << " -> " << c;
      }
  }
}

TEST_F(OutfitCodeTest, TextsThatAreNotCodesOrOfAnotherVersion) {
  // A well-formed payload of version 2 with a good checksum: refused as another version.
  std::vector<uint8_t> p = {2, 0, 21, 0, 0, 0};
  const uint32_t crc = engine::Crc32(p.data(), p.size());
  // The checksum goes after the payload with its highest byte first, which makes 10 bytes in all.
  for (int s = 24; s >= 0; s -= 8) p.push_back(static_cast<uint8_t>(crc >> s));
  static const char* kA = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string v2 = "PL";
  uint32_t acc = 0;
  int bits = 0;
  // Each byte adds 8 bits and every full group of 6 becomes one character. The first byte, 2,
  // gives A and leaves the bits 10; with the next byte, 0, these make 100000, which is 32 and
  // gives g. Old bits shifted out of acc do no harm, as at most 12 are ever pending.
  for (uint8_t b : p) {
    acc = (acc << 8) | b;
    for (bits += 8; bits >= 6; bits -= 6) v2 += kA[(acc >> (bits - 6)) & 63];
  }
  // 80 bits make 13 characters with 2 bits left over, which are filled up with zeros on the right
  // to make a 14th.
  if (bits) v2 += kA[(acc << (6 - bits)) & 63];
  EXPECT_EQ(Code::Decode(v2, candidates).status, Code::Status::Version);

  const std::string good = Code::Encode(OutfitRules::DefaultOutfit());
  // The text with a zero byte needs its length of 7 spelled out. Built from the bare literal, the
  // string would end after PL and only repeat the case of the prefix alone.
  const struct {
    const char* name;
    std::string text;
    Code::Status want;  // Malformed or Checksum: which of the two refuses it is not the point
  } cases[] = {
      {"empty", "", Code::Status::Malformed},
      {"spaces", "   ", Code::Status::Malformed},
      {"no prefix", good.substr(2), Code::Status::Malformed},
      {"other prefix", "XY" + good.substr(2), Code::Status::Malformed},
      {"prefix alone", "PL", Code::Status::Malformed},
      {"cut short", good.substr(0, good.size() - 3), Code::Status::Malformed},
      {"one character longer", good + "A", Code::Status::Checksum},
      {"doubled", good + good.substr(2), Code::Status::Checksum},
      {"an outfit string", OutfitRules::Join(OutfitRules::DefaultOutfit()), Code::Status::Malformed},
      {"very long", "PL" + std::string(5000, 'A'), Code::Status::Malformed},
      {"a zero byte", std::string("PL\0AAAA", 7), Code::Status::Malformed},
  };
  for (const auto& c : cases) {
    const Code::Decoded d = Code::Decode(c.text, candidates);
    EXPECT_FALSE(d.ok()) << c.name;
    // Rows marked Malformed must match exactly; only rows marked Checksum accept either kind of
    // refusal.
    if (c.want == Code::Status::Malformed) {
      EXPECT_EQ(d.status, c.want) << c.name;
    } else {
      EXPECT_TRUE(d.status == Code::Status::Malformed || d.status == Code::Status::Checksum) << c.name;
    }
  }
}

TEST_F(OutfitCodeTest, ACatalogThatLostItemsReadsTheRestAndNamesHowManyAreMissing) {
  engine::Random r(3);
  Outfit look = RandomLook(r);
  look[8] = "09_Dress/Sundress";
  // The dress was written straight into the look, so Wear had no chance to take off what it
  // excludes. These entries are cleared by hand to keep the look one that can be worn. An index is
  // one less than the number in the category's name.
  for (size_t i : {9u, 10u, 11u, 12u}) look[i] = OutfitRules::kBase;
  look[13] = "14_Shoes/Sandals";
  const std::string code = Code::Encode(look, 4);

  // The dress is gone from this catalog, and the shoes' category is reordered.
  auto catalog = CategoryController::CategoryDataList();
  // The loop edits a local copy, so the controller's own list stays whole for the shorter catalog
  // further down.
  for (auto& c : catalog) {
    if (c.categoryName == "09_Dress")
      c.listItem.erase(std::remove_if(c.listItem.begin(), c.listItem.end(),
                                      [](const ItemData& i) { return i.itemName == "Sundress"; }),
                       c.listItem.end());
    if (c.categoryName == "14_Shoes") std::reverse(c.listItem.begin(), c.listItem.end());
  }
  const Code::Decoded d = Code::Decode(code, Code::Candidates(catalog));
  ASSERT_EQ(d.status, Code::Status::Partial);
  // Only the dress counts. The shoes moved within their list but are still found, so decoding
  // cannot depend on an item's position there.
  EXPECT_EQ(d.unknown, 1);
  EXPECT_EQ(d.outfit[8], "") << "the missing dress is left empty for the caller to decide";
  EXPECT_EQ(d.outfit[13], "14_Shoes/Sandals") << "a reordered category still reads";
  EXPECT_EQ(d.background, 4);
  for (size_t i = 0; i < look.size(); ++i) {
    if (i == 8) continue;
    EXPECT_EQ(d.outfit[i], look[i]) << i;
  }

  // A catalog with fewer categories: positions it lacks count as missing, never read past.
  auto shorter = CategoryController::CategoryDataList();
  shorter.pop_back();
  const Code::Decoded s = Code::Decode(code, Code::Candidates(shorter));
  EXPECT_TRUE(s.ok());
  ASSERT_EQ(s.outfit.size(), look.size()) << "as long as the code's outfit";
  // BASE needs no catalog item and reads back as BASE even without its category. Any other last
  // entry can no longer be found and comes back empty.
  EXPECT_EQ(s.outfit.back(), look.back() == OutfitRules::kBase ? std::string(OutfitRules::kBase) : std::string());
}

}  // namespace

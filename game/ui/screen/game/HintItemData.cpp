/*
 * Supplies the hint looks of ten themes as two read-only tables, one per background. Both are
 * built on first use and returned by reference, so callers share one copy. The second table begins
 * as a copy of the first and has four entries replaced, which ties its positions to the order of
 * the first.
 */
#include "game/ui/screen/game/HintItemData.h"

namespace CoreUI {

const std::vector<HintItemData>& DefaultHintData() {
  // The list position is the link to the theme: theme 1 reads entry 0 and theme 10 reads entry 9.
  // Reordering the rows therefore gives themes each other's hints.
  static const std::vector<HintItemData> hints = {
      {"FRIENDS' PARTY",
       {"10_Shirt_CropTop", "12_Skirt_PleatedMini", "14_Shoes_Platforms", "18_Misc_Balloon", "08_Earrings_Stars"}},
      {"SUMMER BEACH",
       {"09_Dress_Sundress", "15_HeadAccs_SunHat", "14_Shoes_Sandals", "16_Glasses_HeartShades", "17_HandAccs_IceCream"}},
      {"SPRING BREEZE",
       {"10_Shirt_BowBlouse", "12_Skirt_LongFlowy", "15_HeadAccs_FlowerCrown", "11_Jacket_Cardigan",
        "14_Shoes_BalletFlats"}},
      {"DANCE & MUSIC",
       {"10_Shirt_CorsetTop", "13_Pants_Flare", "17_HandAccs_Microphone", "16_Glasses_StarShades", "14_Shoes_Platforms"}},
      {"THE SPOTLIGHT",
       {"09_Dress_EveningSlit", "08_Earrings_Diamonds", "14_Shoes_Heels", "16_Glasses_Aviators", "18_Misc_Sparkles"}},
      {"MATURE EVENING",
       {"09_Dress_SlipDress", "11_Jacket_Blazer", "08_Earrings_Pearls", "14_Shoes_Heels", "17_HandAccs_Bag"}},
      {"ROMANTIC SCENERY",
       {"09_Dress_WrapDress", "15_HeadAccs_Beret", "17_HandAccs_Umbrella", "18_Misc_Scarf", "14_Shoes_MaryJanes"}},
      {"WORKOUT",
       {"10_Shirt_SportsTop", "13_Pants_Yoga", "14_Shoes_Sneakers", "17_HandAccs_Racket", "15_HeadAccs_Cap"}},
      {"DREAMS & MAGIC",
       {"09_Dress_TutuDress", "18_Misc_Wings", "17_HandAccs_Wand", "15_HeadAccs_BunnyEars", "05_Eyes_Starry"}},
      {"HOME SWEET HOME",
       {"10_Shirt_Sweater", "13_Pants_Joggers", "14_Shoes_Slippers", "17_HandAccs_Teddy", "16_Glasses_Reading"}},
  };
  return hints;
}

const std::vector<HintItemData>& DefaultSwitchHintData() {
  static const std::vector<HintItemData> hints = [] {
    // Starting from a copy means an edit to a default look also reaches this list, except at
    // indexes 2, 4, 6 and 8.
    std::vector<HintItemData> h = DefaultHintData();
    // Index 2 is theme 3, so WEDDING stands where SPRING BREEZE was. These indexes are fixed: the
    // default list must keep at least nine entries for h[8] to exist.
    h[2] = {"WEDDING",
            {"09_Dress_WeddingGown", "15_HeadAccs_Veil", "17_HandAccs_Bouquet", "14_Shoes_Heels", "18_Misc_Pearls"}};
    h[4] = {"GALA DINNER",
            {"09_Dress_BallGown", "15_HeadAccs_Tiara", "08_Earrings_LongDrops", "17_HandAccs_Fan", "18_Misc_Necklace"}};
    h[6] = {"SPOOKY NIGHT",
            {"09_Dress_WitchDress", "15_HeadAccs_WitchHat", "17_HandAccs_Wand", "18_Misc_Tail", "14_Shoes_Boots"}};
    h[8] = {"PRINCESS CASTLE",
            {"09_Dress_BallGown", "15_HeadAccs_Tiara", "18_Misc_AngelWings", "14_Shoes_MaryJanes", "08_Earrings_Pearls"}};
    return h;
  }();
  return hints;
}

}  // namespace CoreUI

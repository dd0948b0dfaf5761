// The starter looks (one outfit string a line) and each outfit string on its own: the checks,
// the split and the join a look goes through when it is worn and saved.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/character/OutfitRules.h"

namespace rules = SimpleDoll::OutfitRules;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  const std::string text(fuzzsupport::Text(data, size));
  for (const std::string& line : rules::OutfitLines(text, "fuzz")) {
    std::string why;
    if (!rules::IsOutfitString(line, &why)) __builtin_trap();  // OutfitLines keeps only outfit strings
    const SimpleDoll::Outfit outfit = rules::Split(line);
    if (rules::Join(outfit) != line) __builtin_trap();  // a kept line survives its round trip
  }
  std::string why;
  rules::IsOutfitString(text, &why);
  SimpleDoll::Outfit outfit = rules::Split(text);
  rules::Join(outfit);
  return 0;
}

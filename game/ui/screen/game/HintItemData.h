#pragma once
// A theme's hint items: the recommended pieces of a battle look, by item key
// (category name + "_" + item name). The dress-up screen keeps one list per theme id (entry
// themeId - 1) for the first background and one for the second.
#include <string>
#include <vector>

namespace CoreUI {

struct HintItemData {
  std::string title;
  std::vector<std::string> items;
};

// The packaged hints of the ten themes, for their first and their second backgrounds (the
// second only differs for the themes that have one).
const std::vector<HintItemData>& DefaultHintData();
const std::vector<HintItemData>& DefaultSwitchHintData();

}  // namespace CoreUI

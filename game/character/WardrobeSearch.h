#pragma once
// Searching the wardrobe by item name across every category: "waves" finds "LongWaves" and
// "ShortWaves", "long w" finds "LongWaves". A name's words are its capitalised parts, letters and
// digits apart ("StripedLong" -> "striped long", "Blonde_L" -> "blonde l", "Tee2" -> "tee 2");
// each word of the query must begin a word of the name, in any order, case ignored.
#include <functional>
#include <string>
#include <vector>

#include "game/admintool/ItemData.h"

namespace SimpleDoll::WardrobeSearch {

std::vector<std::string> Words(const std::string& text);
bool Matches(const Tool::ItemData& item, const std::string& query);

// Matching items in catalog order, each passing `keep` when it is given (the filters: owned,
// locked, favourites, hint items). An empty query matches every item.
std::vector<const Tool::ItemData*> Find(const std::vector<Tool::CategoryData>& catalog, const std::string& query,
                                        const std::function<bool(const Tool::ItemData&)>& keep = nullptr);

}  // namespace SimpleDoll::WardrobeSearch

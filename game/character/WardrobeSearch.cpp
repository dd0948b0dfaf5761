/*
 * Finds catalog items by comparing words: Words cuts both the item name and the query in the same
 * way, Matches compares the two lists, and Find applies that to the whole catalog.
 */
#include "game/character/WardrobeSearch.h"

#include <algorithm>
#include <cctype>

namespace SimpleDoll::WardrobeSearch {

namespace {

enum class Kind { Other, Lower, Upper, Digit };

Kind KindOf(unsigned char c) {
  if (std::isdigit(c)) return Kind::Digit;
  if (std::isupper(c)) return Kind::Upper;
  if (std::islower(c)) return Kind::Lower;
  return Kind::Other;
}

bool StartsWith(const std::string& word, const std::string& part) { return word.compare(0, part.size(), part) == 0; }

}  // namespace

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  Kind prev = Kind::Other;
  for (unsigned char c : text) {
    const Kind k = KindOf(c);
    // A run of capitals stays together, so "ABCd" gives "abcd", while "Tee2" is cut before the
    // digit.
    const bool split = k == Kind::Other || (k == Kind::Upper && prev == Kind::Lower) ||
                       (k == Kind::Digit) != (prev == Kind::Digit);
    if (split && !cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
    if (k != Kind::Other) cur += static_cast<char>(std::tolower(c));
    prev = k;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Several query words may match the same name word. "longwaves" is a single word and doesn't find
// "LongWaves", whose words are "long" and "waves".
bool Matches(const Tool::ItemData& item, const std::string& query) {
  const std::vector<std::string> name = Words(item.itemName);
  for (const auto& q : Words(query))
    if (std::none_of(name.begin(), name.end(), [&q](const std::string& w) { return StartsWith(w, q); })) return false;
  return true;
}

// The results point into the catalog, so they hold only while its item lists stay unchanged.
std::vector<const Tool::ItemData*> Find(const std::vector<Tool::CategoryData>& catalog, const std::string& query,
                                        const std::function<bool(const Tool::ItemData&)>& keep) {
  std::vector<const Tool::ItemData*> out;
  for (const auto& c : catalog)
    for (const auto& item : c.listItem)
      if (Matches(item, query) && (!keep || keep(item))) out.push_back(&item);
  return out;
}

}  // namespace SimpleDoll::WardrobeSearch

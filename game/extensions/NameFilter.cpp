/*
 * Decodes UTF-8 text to code points, tests each against one fixed predicate, and either reports
 * whether the whole text passes or rebuilds it from the code points that do. Both public checks
 * share that predicate, so a change to it alters them together. Malformed bytes become U+FFFD,
 * which the predicate refuses, so they fail the check and drop out of a cleaned text.
 */
#include "game/extensions/NameFilter.h"

#include <algorithm>
#include <iterator>

namespace game {

namespace {

// Decimal-digit (Nd) ranges of Unicode 14.
constexpr char32_t kDigitRanges[][2] = {
    {0x30, 0x39},       {0x660, 0x669},     {0x6F0, 0x6F9},     {0x7C0, 0x7C9},     {0x966, 0x96F},
    {0x9E6, 0x9EF},     {0xA66, 0xA6F},     {0xAE6, 0xAEF},     {0xB66, 0xB6F},     {0xBE6, 0xBEF},
    {0xC66, 0xC6F},     {0xCE6, 0xCEF},     {0xD66, 0xD6F},     {0xDE6, 0xDEF},     {0xE50, 0xE59},
    {0xED0, 0xED9},     {0xF20, 0xF29},     {0x1040, 0x1049},   {0x1090, 0x1099},   {0x17E0, 0x17E9},
    {0x1810, 0x1819},   {0x1946, 0x194F},   {0x19D0, 0x19D9},   {0x1A80, 0x1A89},   {0x1A90, 0x1A99},
    {0x1B50, 0x1B59},   {0x1BB0, 0x1BB9},   {0x1C40, 0x1C49},   {0x1C50, 0x1C59},   {0xA620, 0xA629},
    {0xA8D0, 0xA8D9},   {0xA900, 0xA909},   {0xA9D0, 0xA9D9},   {0xA9F0, 0xA9F9},   {0xAA50, 0xAA59},
    {0xABF0, 0xABF9},   {0xFF10, 0xFF19},   {0x104A0, 0x104A9}, {0x10D30, 0x10D39}, {0x11066, 0x1106F},
    {0x110F0, 0x110F9}, {0x11136, 0x1113F}, {0x111D0, 0x111D9}, {0x112F0, 0x112F9}, {0x11450, 0x11459},
    {0x114D0, 0x114D9}, {0x11650, 0x11659}, {0x116C0, 0x116C9}, {0x11730, 0x11739}, {0x118E0, 0x118E9},
    {0x11950, 0x11959}, {0x11C50, 0x11C59}, {0x11D50, 0x11D59}, {0x11DA0, 0x11DA9}, {0x16A60, 0x16A69},
    {0x16AC0, 0x16AC9}, {0x16B50, 0x16B59}, {0x1D7CE, 0x1D7FF}, {0x1E140, 0x1E149}, {0x1E2F0, 0x1E2F9},
    {0x1E950, 0x1E959}, {0x1FBF0, 0x1FBF9},
};

// Both ends of a range belong to it: U+0665 lies in 0x660 to 0x669 and passes.
bool IsDecimalDigit(char32_t c) {
  for (auto& r : kDigitRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

bool IsKeyboardChar(char32_t c) {
  // Built once on first use from the listed strings; comparing code points lets a multi-byte
  // symbol such as € count as one character.
  static const std::vector<char32_t> set = [] {
    std::vector<char32_t> out;
    for (const std::string& s : KeyboardChars()) {
      auto cps = DecodeUtf8(s);
      if (cps.size() == 1) out.push_back(cps[0]);
    }
    return out;
  }();
  return std::find(set.begin(), set.end(), c) != set.end();
}

bool Passes(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // Code 8 is backspace; NUL and backspace are let through along with space, while line feed is
  // not.
  if (c == 0 || c == 8 || c == ' ') return true;
  return IsDecimalDigit(c) || IsKeyboardChar(c);
}

}  // namespace

const std::vector<std::string>& KeyboardChars() {
  static const std::vector<std::string> chars = {
      " ", "\t", "~", "`", "!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "-", "_", "+", "=", "{", "}", "[", "]",
      "|", "\\", "/", ":", ";", "\"", "'", "<", ">", ",", ".", "?", "€", "£", "¥", "$", "°", "•", "¤", "¡", "¿", "'"};
  return chars;
}

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length. For E2 82 AC it is 3: the value starts at 2, then becomes
    // 0x82 and 0x20AC as each following byte adds six bits.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A stray or cut-off byte yields one U+FFFD and moves on a single byte, so the next valid
    // character is still read: E2 41 gives U+FFFD, then A.
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Picks one to four bytes by size, the reverse of the decoder: 0x20AC is below 0x10000 and becomes
// E2 82 AC.
std::string EncodeUtf8(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t c : cps) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool IsLatinhOrKeyboardCharacters(std::string_view utf8) {
  for (char32_t c : DecodeUtf8(utf8))
    if (!Passes(c)) return false;
  return true;
}

std::string GetFixedInputValue(std::string_view utf8, int fixedLength) {
  std::vector<char32_t> kept;
  for (char32_t c : DecodeUtf8(utf8))
    if (Passes(c)) kept.push_back(c);
  while (!kept.empty() && kept.back() == '\n') kept.pop_back();
  while (!kept.empty() && kept.front() == '\n') kept.erase(kept.begin());
  // The cut counts code points, so three € cut to 2 leave six bytes; a negative length means no
  // cut.
  if (fixedLength >= 0 && kept.size() > static_cast<size_t>(fixedLength)) kept.resize(fixedLength);
  return EncodeUtf8(kept);
}

}  // namespace game

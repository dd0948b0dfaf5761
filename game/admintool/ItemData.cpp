/*
 * Converts item colours between 0..1 floats and "r,g,b,a" strings, and reads category numbers.
 * When an item has colors, UpdateData rebuilds colorData from them; otherwise it fills colors from
 * the strings.
 */
#include "game/admintool/ItemData.h"

#include <charconv>
#include <cmath>

namespace SimpleDoll::Tool {

bool ParseColorString(const std::string& text, engine::Color* out) {
  int v[4];
  const char* p = text.data();
  const char* end = p + text.size();
  for (int i = 0; i < 4; ++i) {
    auto [next, ec] = std::from_chars(p, end, v[i]);
    if (ec != std::errc() || next == p || v[i] < 0 || v[i] > 255) return false;
    p = next;
    if (i < 3) {
      if (p == end || *p != ',') return false;
      ++p;
    }
  }
  // Trailing text is refused. The colour is written only after this check, so GetColorMain keeps
  // its white when parsing fails.
  if (p != end) return false;
  *out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

std::string ToColorString(const engine::Color& c) {
  // Truncates rather than rounds: 0.5 gives 127.
  auto ch = [](float f) { return std::to_string(static_cast<int>(std::trunc(f * 255.0f))); };
  return ch(c.r) + "," + ch(c.g) + "," + ch(c.b) + "," + ch(c.a);
}

bool CategoryNumber(const std::string& categoryName, int* out) {
  const size_t us = categoryName.find('_');
  // Without a "_" the whole name is the head. "10_Shirt" gives 10; "1a_x" fails because parsing
  // stops at the "a", though *out is already 1.
  const std::string head = categoryName.substr(0, us);
  auto [p, ec] = std::from_chars(head.data(), head.data() + head.size(), *out);
  return ec == std::errc() && p == head.data() + head.size() && !head.empty();
}

engine::Color ItemData::GetColorMain() const {
  engine::Color c = engine::Color::White();
  if (!colorData.empty()) ParseColorString(colorData.front(), &c);
  return c;
}

void ItemData::UpdateData(const std::string& category) {
  categoryName = category;
  if (!colors.empty()) {
    colorData.clear();
    for (const auto& c : colors) colorData.push_back(ToColorString(c));
    return;
  }
  for (const std::string& s : colorData) {
    engine::Color c;
    // Unreadable strings are skipped, so indexes in colors and colorData can differ.
    if (ParseColorString(s, &c)) colors.push_back(c);
  }
}

}  // namespace SimpleDoll::Tool

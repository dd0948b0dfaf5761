#include "engine/storage/JpegText.h"

#include <cstdint>
#include <vector>

namespace engine::codec {

namespace {

constexpr uint8_t kSoi = 0xD8, kSos = 0xDA, kEoi = 0xD9, kCom = 0xFE;

struct Segment {
  uint8_t marker;
  size_t start;  // at the first 0xFF
  size_t body;   // after the marker and length
  size_t end;    // one past the segment
};

// The segments from the start of image up to (not including) the scan; false when the file
// breaks off or holds something other than segments before it.
bool Walk(const std::string& b, std::vector<Segment>* out, size_t* scanAt) {
  const auto at = [&b](size_t i) { return static_cast<uint8_t>(b[i]); };
  if (b.size() < 4 || at(0) != 0xFF || at(1) != kSoi) return false;
  size_t pos = 2;
  while (pos + 1 < b.size()) {
    if (at(pos) != 0xFF) return false;
    size_t m = pos + 1;
    while (m < b.size() && at(m) == 0xFF) ++m;  // fill bytes
    if (m >= b.size()) return false;
    const uint8_t marker = at(m);
    if (marker == kSos) {
      *scanAt = pos;
      return true;
    }
    if (marker == kEoi || marker == kSoi || marker == 0x00) return false;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      out->push_back({marker, pos, m + 1, m + 1});
      pos = m + 1;
      continue;
    }
    if (m + 2 >= b.size()) return false;
    const size_t len = (size_t{at(m + 1)} << 8) | at(m + 2);
    if (len < 2 || m + 1 + len > b.size()) return false;
    out->push_back({marker, pos, m + 3, m + 1 + len});
    pos = m + 1 + len;
  }
  return false;
}

bool IsKeyed(const std::string& b, const Segment& s, const std::string& key) {
  if (s.marker != kCom) return false;
  return s.end - s.body > key.size() && b.compare(s.body, key.size(), key) == 0 && b[s.body + key.size()] == '\0';
}

}  // namespace

std::optional<std::string> WithJpegText(const std::string& jpeg, const std::string& key, const std::string& text) {
  std::vector<Segment> segs;
  size_t scan = 0;
  const size_t bodyLen = key.size() + 1 + text.size();
  if (key.empty() || key.find('\0') != std::string::npos || bodyLen + 2 > 0xFFFF || !Walk(jpeg, &segs, &scan))
    return std::nullopt;
  size_t insertAt = 2;
  for (const auto& s : segs) {
    if (s.marker < 0xE0 || s.marker > 0xEF) break;
    insertAt = s.end;
  }
  std::string seg = "\xFF\xFE";
  seg += static_cast<char>((bodyLen + 2) >> 8);
  seg += static_cast<char>((bodyLen + 2) & 0xFF);
  seg += key;
  seg += '\0';
  seg += text;
  // Leading application segments never include a comment, so an old text under the key is
  // always after the insertion point.
  std::string out = jpeg.substr(0, insertAt) + seg;
  size_t copied = insertAt;
  for (const auto& s : segs)
    if (s.start >= insertAt && IsKeyed(jpeg, s, key)) {
      out.append(jpeg, copied, s.start - copied);
      copied = s.end;
    }
  out.append(jpeg, copied, std::string::npos);
  return out;
}

std::optional<std::string> ReadJpegText(const std::string& jpeg, const std::string& key) {
  std::vector<Segment> segs;
  size_t scan = 0;
  if (key.empty() || !Walk(jpeg, &segs, &scan)) return std::nullopt;
  for (const auto& s : segs)
    if (IsKeyed(jpeg, s, key)) {
      const size_t text = s.body + key.size() + 1;
      return jpeg.substr(text, s.end - text);
    }
  return std::nullopt;
}

}  // namespace engine::codec

/*
 * Turns an outfit into a short text and back. Encode packs header, bitmap, ids and background into
 * bytes, adds padding and a checksum, and writes them as base64url. Decode undoes this in reverse,
 * checking each layer before it reads the next, and looks the ids up in the lists Candidates makes
 * from the catalog. Both sides rely on the same byte layout and on EntryId, so a change to either
 * must be made on both and affects codes already handed out.
 */
#include "game/character/OutfitCode.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/Crc32.h"

namespace SimpleDoll::OutfitCode {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr size_t kMaxEntries = 64;  // far above any catalog; bounds what a code may claim

// Writes no padding characters. The single byte 0xFF becomes "_w": six bits give 63, and the two
// left over are shifted up to 110000, which is 48.
std::string ToBase64Url(const std::vector<uint8_t>& bytes) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (uint8_t b : bytes) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(acc >> bits) & 63];
    }
  }
  if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
  return out;
}

// False on a character outside the alphabet, a length no byte string has, or stray low bits
// in the last character (two texts must never read as the same bytes).
bool FromBase64Url(const std::string& text, std::vector<uint8_t>* out) {
  // A lone last character carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return false;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    // strchr also finds the terminating zero of the alphabet, so a zero character has to be ruled
    // out first or it would count as value 64.
    const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
    if (!p) return false;
    acc = (acc << 6) | static_cast<uint32_t>(p - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out->push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // The unused bits must be zero, as the encoder leaves them: "_w" is accepted, but "_x" would
  // give the same byte and is refused.
  return (acc & ((1u << bits) - 1)) == 0;
}

void PutU32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

// An empty entry counts as not worn, so it comes back from Decode as "BASE".
bool IsWorn(const std::string& entry) { return !entry.empty() && entry != "BASE"; }

}  // namespace

uint16_t EntryId(const std::string& entry) {
  return static_cast<uint16_t>(engine::Crc32(reinterpret_cast<const uint8_t*>(entry.data()), entry.size()) & 0xFFFF);
}

std::string Encode(const std::vector<std::string>& outfit, int background) {
  const size_t n = std::min(outfit.size(), kMaxEntries);
  std::vector<uint8_t> p;
  p.push_back(kVersion);
  // The background has one byte; a value outside 0 to 254 is left out, as if there were none.
  const bool hasBg = background >= 0 && background <= 254;
  p.push_back(hasBg ? 1 : 0);
  p.push_back(static_cast<uint8_t>(n));
  std::vector<uint8_t> bitmap((n + 7) / 8, 0);
  for (size_t i = 0; i < n; ++i)
    if (IsWorn(outfit[i])) bitmap[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  p.insert(p.end(), bitmap.begin(), bitmap.end());
  // Ids carry no position. Decode matches them to entries by walking the bitmap in this same
  // order.
  for (size_t i = 0; i < n; ++i)
    if (IsWorn(outfit[i])) {
      const uint16_t id = EntryId(outfit[i]);
      p.push_back(static_cast<uint8_t>(id >> 8));
      p.push_back(static_cast<uint8_t>(id & 0xFF));
    }
  if (hasBg) p.push_back(static_cast<uint8_t>(background));
  // Zeros to a multiple of three bytes: no character then holds bits of both the payload and the
  // checksum, so any one character changed is a change the checksum is sure to see.
  while (p.size() % 3) p.push_back(0);
  PutU32(p, engine::Crc32(p.data(), p.size()));
  return std::string(kPrefix) + ToBase64Url(p);
}

std::vector<std::vector<std::string>> Candidates(const std::vector<Tool::CategoryData>& catalog) {
  std::map<int, const Tool::CategoryData*> byNumber;
  for (const auto& c : catalog) {
    int number = 0;
    if (Tool::CategoryNumber(c.categoryName, &number)) byNumber[number] = &c;
  }
  // The two hair colour layers have positions but no category of their own, hence two more than
  // the catalog.
  const size_t size = catalog.size() + 2;
  std::vector<std::vector<std::string>> out(size);
  for (size_t i = 0; i < size; ++i) {
    const int number = static_cast<int>(i) + 1;
    auto& list = out[i];
    if (number == 20 || number == 21) {
      // The hair colour layers take the hair colour category's items, one layer each.
      const auto it = byNumber.find(3);
      if (it == byNumber.end()) continue;
      const auto layer = number == 20 ? Tool::POSITION_CELL::LEFT : Tool::POSITION_CELL::RIGHT;
      const std::string prefix = number == 20 ? "20_HairUpColor/" : "21_HairDownColor/";
      for (const auto& item : it->second->listItem)
        if (item.posCell == layer || item.posCell == Tool::POSITION_CELL::NONE) list.push_back(prefix + item.itemName);
      continue;
    }
    const auto it = byNumber.find(number);
    if (it == byNumber.end()) continue;
    for (const auto& item : it->second->listItem) list.push_back(item.GetSkinName());
  }
  return out;
}

Decoded Decode(const std::string& code, const std::vector<std::vector<std::string>>& candidates) {
  Decoded d;
  const size_t first = code.find_first_not_of(" \t\r\n");
  const size_t last = code.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return d;
  const std::string text = code.substr(first, last - first + 1);
  const std::string prefix = kPrefix;
  // The longest code Encode can make has 64 worn entries and a background: 145 bytes, or 196
  // characters with the prefix.
  if (text.size() > 200 || text.compare(0, prefix.size(), prefix) != 0) return d;
  std::vector<uint8_t> p;
  if (!FromBase64Url(text.substr(prefix.size()), &p) || p.size() < 4 + 3) return d;
  const size_t body = p.size() - 4;
  const uint32_t want = (uint32_t{p[body]} << 24) | (uint32_t{p[body + 1]} << 16) | (uint32_t{p[body + 2]} << 8) | p[body + 3];
  // Checked before the version, so a damaged version byte is reported as damage and not as another
  // version.
  if (engine::Crc32(p.data(), body) != want) {
    d.status = Status::Checksum;
    return d;
  }
  d.version = p[0];
  if (d.version != kVersion) {
    d.status = Status::Version;
    return d;
  }
  const bool hasBg = p[1] & 1;
  const size_t n = p[2];
  const size_t bitmapBytes = (n + 7) / 8;
  // Must precede the loop below, which reads the bitmap bytes this test proves to be there.
  if (n > kMaxEntries || (p[1] & ~1u) != 0 || 3 + bitmapBytes > body) return d;
  size_t worn = 0;
  for (size_t i = 0; i < n; ++i) worn += (p[3 + i / 8] >> (i % 8)) & 1;
  const size_t used = 3 + bitmapBytes + worn * 2 + (hasBg ? 1 : 0);
  // The length must match exactly after rounding up to three: 21 entries with 5 worn and no
  // background use 16 bytes, so the body must be 18. This also keeps the id reads below in bounds.
  if ((used + 2) / 3 * 3 != body) return d;
  for (size_t i = used; i < body; ++i)
    if (p[i] != 0) return d;
  // As long as the code's outfit (random outfits carry empty entries past the catalog's), so a
  // look read back is the same text.
  d.outfit.assign(std::max(candidates.size(), n), "BASE");
  size_t at = 3 + bitmapBytes;
  for (size_t i = 0; i < n; ++i) {
    if (!((p[3 + i / 8] >> (i % 8)) & 1)) continue;
    const uint16_t id = static_cast<uint16_t>((p[at] << 8) | p[at + 1]);
    at += 2;
    if (i >= candidates.size()) {
      d.outfit[i].clear();
      ++d.unknown;  // a position this catalog has no longer
      continue;
    }
    const auto& list = candidates[i];
    // If two items share an id, the earlier one in the list is taken; Collisions finds such pairs.
    const auto hit = std::find_if(list.begin(), list.end(), [id](const std::string& e) { return EntryId(e) == id; });
    if (hit == list.end()) {
      d.outfit[i].clear();
      ++d.unknown;
    } else {
      d.outfit[i] = *hit;
    }
  }
  // The position has moved past every id, unknown ones included, and so rests on the background
  // byte.
  if (hasBg) d.background = p[at];
  d.status = d.unknown ? Status::Partial : Status::Ok;
  return d;
}

std::vector<std::string> Collisions(const std::vector<std::vector<std::string>>& candidates) {
  std::vector<std::string> out;
  for (size_t i = 0; i < candidates.size(); ++i) {
    std::map<uint16_t, std::string> seen;
    for (const auto& e : candidates[i]) {
      auto [it, fresh] = seen.emplace(EntryId(e), e);
      // The same name listed twice is no collision. Later clashes are reported against the first
      // holder of the id.
      if (!fresh && it->second != e) out.push_back(std::to_string(i) + ": " + it->second + " / " + e);
    }
  }
  return out;
}

}  // namespace SimpleDoll::OutfitCode

#pragma once
// Outfit codes: a look (every worn entry of the outfit, hair and skin colours included, and the
// background when there is one) as a short printable text a player can copy and paste back.
//
//   "PL" + base64url(payload + CRC-32(payload)), payload = version, flags, entry count, a bitmap
//   of the entries that are worn (not "BASE"), a 16-bit id per worn entry, the background.
//
// An entry's id is the low half of the CRC-32 of its skin name, so a code names items, not
// catalog positions: a catalog that reorders or drops items still reads every item it has. A
// full outfit is about 73 characters. Any one character changed is refused by the checksum.
#include <cstdint>
#include <string>
#include <vector>

#include "game/admintool/ItemData.h"

namespace SimpleDoll::OutfitCode {

constexpr int kVersion = 1;
constexpr const char* kPrefix = "PL";

// The id of one outfit entry ("10_Shirt/Tee", "20_HairUpColor/Brown_L").
uint16_t EntryId(const std::string& entry);

// `background` < 0: none; otherwise 0..254.
std::string Encode(const std::vector<std::string>& outfit, int background = -1);

enum class Status {
  Ok,         // every entry known
  Partial,    // read, but some worn entries are not in this catalog (left empty in `outfit`)
  Malformed,  // not a code: prefix, characters or length
  Checksum,   // a code, but damaged
  Version,    // a code of another version
};

struct Decoded {
  Status status = Status::Malformed;
  int version = 0;
  // The code's entries, at least the catalog's entry count long; "BASE" for entries not worn,
  // "" for a worn entry this catalog does not have.
  std::vector<std::string> outfit;
  int background = -1;
  int unknown = 0;  // worn entries left empty
  bool ok() const { return status == Status::Ok || status == Status::Partial; }
};

// The entries each outfit position can hold, from a catalog: position i holds category number
// i + 1's skin names, skin colours at 18, the hair colour layers at 19 and 20.
std::vector<std::vector<std::string>> Candidates(const std::vector<Tool::CategoryData>& catalog);

// Reads a code against `candidates` (from Candidates); surrounding spaces are ignored.
Decoded Decode(const std::string& code, const std::vector<std::vector<std::string>>& candidates);

// Positions where two candidates share an id (a code could not tell them apart), as
// "position: a / b"; empty for a catalog every code reads exactly.
std::vector<std::string> Collisions(const std::vector<std::vector<std::string>>& candidates);

}  // namespace SimpleDoll::OutfitCode

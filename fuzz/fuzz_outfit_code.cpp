// Look codes as a player pastes them: any text against the packaged catalog's entries. A code
// that reads must carry exactly its own entries back when encoded again.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/character/CategoryController.h"
#include "game/character/OutfitCode.h"

namespace Code = SimpleDoll::OutfitCode;

namespace {
const std::vector<std::vector<std::string>>& Candidates() {
  static const auto c = [] {
    std::ifstream f(fuzzsupport::DataDir() + "/Catalog/data_item.json");
    std::ostringstream s;
    s << f.rdbuf();
    auto catalog = SimpleDoll::CategoryController::Parse(s.str());
    return Code::Candidates(catalog ? *catalog : std::vector<SimpleDoll::Tool::CategoryData>{});
  }();
  return c;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  const std::string text(fuzzsupport::Text(data, size));
  const Code::Decoded d = Code::Decode(text, Candidates());
  if (d.status == Code::Status::Ok) {
    // Read whole: encoding what was read gives a code that reads as the same look.
    const Code::Decoded again = Code::Decode(Code::Encode(d.outfit, d.background), Candidates());
    if (again.status != Code::Status::Ok || again.outfit != d.outfit || again.background != d.background)
      __builtin_trap();
  }
  return 0;
}

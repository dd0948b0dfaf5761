// The item catalog text (packaged, or the remote "data_item" value), then the merge the
// catalog makes of a remote one against the packaged one.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "engine/storage/Files.h"
#include "game/character/CategoryController.h"

using SimpleDoll::CategoryController;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  static const auto packaged = [] {
    auto text = engine::files::ReadFile(fuzzsupport::DataDir() + "/Catalog/data_item.json");
    auto parsed = text ? CategoryController::Parse(*text) : std::nullopt;
    return parsed ? *parsed : std::vector<SimpleDoll::Tool::CategoryData>{};
  }();
  std::string error;
  auto parsed = CategoryController::Parse(std::string(fuzzsupport::Text(data, size)), &error, "fuzz");
  if (parsed) CategoryController::Merge(std::move(*parsed), packaged, {"10_Shirt_Tee", "", "x"});
  return 0;
}

// Atlas text: pages and regions (page pictures are not loaded).
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "engine/skeleton/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  if (auto atlas = engine::AtlasData::Parse(fuzzsupport::Text(data, size), "fuzz", "/nonexistent")) {
    for (const auto& r : atlas->regions) {
      if (atlas->FindRegion(r.name) == nullptr) __builtin_trap();  // every region is found by its name
      atlas->Page(r.page);
    }
  }
  return 0;
}

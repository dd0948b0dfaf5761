#pragma once
// Shared by the fuzz targets: a quiet log (a parser logs every refusal; at millions of inputs
// that is all the fuzzer would do) and the packaged data folder some targets read once.
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzzsupport {

inline void Quiet() {
  static const bool once = [] {
    engine::log::SetLevel(std::getenv("PASTELIA_FUZZ_LOG") ? engine::log::Level::Debug : engine::log::Level::Off);
    return true;
  }();
  (void)once;
}

// PASTELIA_FUZZ_DATA, else the release build's data folder this tree was configured with.
inline std::string DataDir() {
  const char* env = std::getenv("PASTELIA_FUZZ_DATA");
  return env && *env ? env : PASTELIA_FUZZ_DATA_DEFAULT;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport

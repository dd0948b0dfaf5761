#pragma once
// FNV-1a, 64 bits, over raw bytes: a fingerprint of a few plain numbers (a draw command's
// pixels, a frame's draw list), cheap enough for every command of every frame.
#include <cstddef>
#include <cstdint>

namespace engine {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // For plain numbers and structs of them only (padding would be hashed too).
  template <typename T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
};

}  // namespace engine

#pragma once
// The CRC-32 of PNG chunks and zip files (reflected polynomial 0xEDB88320).
#include <cstddef>
#include <cstdint>

namespace engine {

// Eight bytes a step from eight tables: pictures are checked whole before they are decoded, so
// this pass must stay cheap.
uint32_t Crc32(const uint8_t* p, size_t n);

}  // namespace engine

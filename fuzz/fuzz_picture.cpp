// The picture loaders' entry point: the PNG/JPEG check and, when it passes, the decode.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "engine/storage/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  engine::codec::Decode(fuzzsupport::Text(data, size), "fuzz");
  return 0;
}

// Texts in JPEG comment segments, as a dropped picture brings them: reading any bytes, and
// writing a text into bytes that walk, which must then read back.
#include <cstdint>
#include <string>

#include "engine/storage/JpegText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  const std::string bytes(fuzzsupport::Text(data, size));
  engine::codec::ReadJpegText(bytes, "pastelia-look");
  if (auto tagged = engine::codec::WithJpegText(bytes, "pastelia-look", "PLfuzz")) {
    if (engine::codec::ReadJpegText(*tagged, "pastelia-look") != "PLfuzz") __builtin_trap();
  }
  return 0;
}

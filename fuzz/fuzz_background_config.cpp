// The background configuration ("bg_remote_config"): per theme a rate and a replacement.
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/ui/manager/BackgroundConfigData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  try {
    CoreUI::ParseBackgroundConfig(std::string(fuzzsupport::Text(data, size)));
  } catch (const std::exception&) {
    // Malformed text is refused by throwing; the coordinator catches it the same way.
  }
  return 0;
}

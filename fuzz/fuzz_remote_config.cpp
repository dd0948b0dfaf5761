// The remote-configuration document against the game's declared keys, the typed reading of a
// value written as text, and the packaged defaults list.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "engine/storage/Files.h"
#include "game/ombrel_sdk/OB_RemoteConfig.h"
#include "sdk/providers/RemoteConfig.h"

using namespace OmbrelSDK;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  static const std::vector<ConfigKey> keys = [] {
    auto text = engine::files::ReadFile(fuzzsupport::DataDir() + "/" + OB_RemoteConfig::kPath);
    auto parsed = text ? OB_Data::ParseDefaults(*text) : std::nullopt;
    return OB_RemoteConfig(parsed ? *parsed : std::vector<RemoteConfigData>{}).Keys();
  }();
  const std::string_view text = fuzzsupport::Text(data, size);
  const ParsedConfig parsed = ParseRemoteConfig(text, keys, "fuzz");
  for (const auto& [key, value] : parsed.values) {
    bool declared = false;
    for (const ConfigKey& k : keys) declared = declared || k.name == key;
    if (!declared) __builtin_trap();  // only declared keys come out
  }
  for (ValueType type : {ValueType::Number, ValueType::Boolean, ValueType::String}) ReadText(text, type);
  OB_Data::ParseDefaults(std::string(text), "fuzz");
  return 0;
}

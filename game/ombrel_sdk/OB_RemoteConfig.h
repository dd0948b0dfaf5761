#pragma once
// The packaged defaults list "RemoteConfig/RemoteConfigData": one entry per remote key. Only
// keys listed here are fetched, cached and readable through OB_Data.
#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "game/ombrel_sdk/OB_Data.h"
#include "sdk/providers/RemoteConfig.h"

namespace engine {
class DataFolder;
}

namespace OmbrelSDK {

class OB_RemoteConfig {
 public:
  static constexpr const char* kPath = "RemoteConfig/RemoteConfigData.json";

  OB_RemoteConfig() = default;
  explicit OB_RemoteConfig(std::vector<RemoteConfigData> data) : _data(std::move(data)) {}

  // Nullopt when the file is missing or not a defaults list (the caller logs "Remote Config not set").
  static std::optional<OB_RemoteConfig> Load(const engine::DataFolder& data);

  const std::vector<RemoteConfigData>& Data() const { return _data; }
  // The declarations the remote-configuration provider reads documents against, each number
  // key with its range.
  std::vector<ConfigKey> Keys() const;

  // The values a number key accepts (inclusive), from the table beside this list: what a
  // player would still accept, and always within a 32-bit int, which is how the store keeps
  // numbers. A key without an entry accepts any 32-bit value.
  struct Range {
    int64_t min;
    int64_t max;
    bool Contains(int64_t v) const { return v >= min && v <= max; }
  };
  static Range RangeOf(std::string_view key);

 private:
  std::vector<RemoteConfigData> _data;
};

}  // namespace OmbrelSDK

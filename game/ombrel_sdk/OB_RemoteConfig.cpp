#include "game/ombrel_sdk/OB_RemoteConfig.h"

#include "engine/assets/DataFolder.h"

namespace OmbrelSDK {

std::optional<OB_RemoteConfig> OB_RemoteConfig::Load(const engine::DataFolder& data) {
  auto text = data.ReadText(kPath);
  if (!text) return std::nullopt;
  auto parsed = OB_Data::ParseDefaults(*text);
  if (!parsed) return std::nullopt;
  return OB_RemoteConfig(std::move(*parsed));
}

std::vector<ConfigKey> OB_RemoteConfig::Keys() const {
  std::vector<ConfigKey> keys;
  keys.reserve(_data.size());
  for (const auto& d : _data) {
    const ValueType t = d.Type == DATA_TYPE::NUMBER    ? ValueType::Number
                        : d.Type == DATA_TYPE::BOOLEAN ? ValueType::Boolean
                                                       : ValueType::String;
    keys.push_back({d.VariableName, t, d.DefaultValue});
  }
  return keys;
}

}  // namespace OmbrelSDK

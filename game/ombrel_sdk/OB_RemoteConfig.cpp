#include "game/ombrel_sdk/OB_RemoteConfig.h"

#include <limits>

#include "engine/assets/DataFolder.h"

namespace OmbrelSDK {

namespace {

// Ranges of the number keys the game reads. A remote value outside its range is refused (the
// default or the last good value stays), so a typo on the server cannot turn pacing off or put
// the rating popup over the first home screen.
constexpr struct {
  std::string_view key;
  OB_RemoteConfig::Range range;
} kRanges[] = {
    {"ads_interval", {0, 24 * 3600}},                    // seconds between interstitials
    {"collap_interval", {0, 24 * 3600}},                 // seconds between collapsible loads
    {"collapsible_banner_reload_time", {0, 24 * 3600}},  // seconds; 0 turns the reload off
    {"rating_location", {1, 1000}},                      // completed looks before the rating popup
    {"draw_theme", {0, 1000}},
};

}  // namespace

OB_RemoteConfig::Range OB_RemoteConfig::RangeOf(std::string_view key) {
  for (const auto& r : kRanges)
    if (r.key == key) return r.range;
  return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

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
    ConfigKey key{d.VariableName, t, d.DefaultValue};
    const Range r = RangeOf(d.VariableName);
    key.min = r.min;
    key.max = r.max;
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace OmbrelSDK

#include "game/ombrel_sdk/OB_Data.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

namespace OmbrelSDK {

namespace {
engine::Preferences* g_store = nullptr;
std::vector<RemoteConfigData> g_defaults;

bool TextIsTrue(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s == "true";
}

const RemoteConfigData* Entry(const std::string& key) {
  const RemoteConfigData* d = OB_Data::GetRemoteConfigData(key);
  if (!d) engine::log::Warn("====> Ombrel SDK: Fetching Remote Config Data Key {} not found!", key);
  return d;
}
}  // namespace

void OB_Data::Attach(engine::Preferences* store, std::vector<RemoteConfigData> defaults) {
  g_store = store;
  g_defaults = std::move(defaults);
}

void OB_Data::Detach() {
  g_store = nullptr;
  g_defaults.clear();
}

std::optional<std::vector<RemoteConfigData>> OB_Data::ParseDefaults(const std::string& json) {
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object() || !doc.contains("_data") || !doc["_data"].is_array()) {
    engine::log::Warn("====> Ombrel SDK: Remote Config not set");
    return std::nullopt;
  }
  std::vector<RemoteConfigData> out;
  for (const auto& e : doc["_data"]) {
    if (!e.is_object() || !e.contains("VariableName") || !e["VariableName"].is_string()) continue;
    RemoteConfigData d;
    d.VariableName = e["VariableName"].get<std::string>();
    const int type = e.value("Type", 0);
    d.Type = type == 1 ? DATA_TYPE::BOOLEAN : type == 2 ? DATA_TYPE::STRING : DATA_TYPE::NUMBER;
    if (e.contains("DefaultValue") && e["DefaultValue"].is_string()) d.DefaultValue = e["DefaultValue"].get<std::string>();
    out.push_back(std::move(d));
  }
  return out;
}

const std::vector<RemoteConfigData>& OB_Data::Defaults() { return g_defaults; }

const RemoteConfigData* OB_Data::GetRemoteConfigData(const std::string& key) {
  for (const auto& d : g_defaults)
    if (d.VariableName == key) return &d;
  return nullptr;
}

int OB_Data::GetIntData(const std::string& key) {
  const RemoteConfigData* d = Entry(key);
  if (!d) return 0;
  if (g_store && g_store->HasKey(key)) return g_store->GetInt(key, 0);
  return static_cast<int>(std::strtol(d->DefaultValue.c_str(), nullptr, 10));
}

bool OB_Data::GetBoolData(const std::string& key) {
  const RemoteConfigData* d = Entry(key);
  if (!d) return false;
  if (g_store && g_store->HasKey(key)) return g_store->GetInt(key, 0) == 1;
  return TextIsTrue(d->DefaultValue);
}

std::string OB_Data::GetStringData(const std::string& key) {
  const RemoteConfigData* d = Entry(key);
  if (!d) return {};
  if (g_store && g_store->HasKey(key)) return g_store->GetString(key, d->DefaultValue);
  return d->DefaultValue;
}

int OB_Data::AFInterDisplayedTime() { return g_store ? g_store->GetInt("af_inters_displayed_times", 0) : 0; }
void OB_Data::SetAFInterDisplayedTime(int value) {
  if (g_store) g_store->SetInt("af_inters_displayed_times", value);
}
bool OB_Data::MediationEnableAd() { return g_store ? g_store->GetInt("mediation_enable_ad", 1) == 1 : true; }
void OB_Data::SetMediationEnableAd(bool value) {
  if (g_store) g_store->SetInt("mediation_enable_ad", value ? 1 : 0);
}

}  // namespace OmbrelSDK

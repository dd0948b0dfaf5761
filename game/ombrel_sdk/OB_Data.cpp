/*
 * Answers typed lookups by key from two sources set through Attach: the preference store and the
 * parsed defaults list. Each typed getter first needs the key in the list, then prefers a stored
 * value and falls back to the default text; numbers must also fit the key's range. The mediation
 * flag and the interstitial counter skip the list and use the store alone. ParseDefaults builds a
 * list but does not attach it.
 */
#include "game/ombrel_sdk/OB_Data.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/ombrel_sdk/OB_RemoteConfig.h"
#include "sdk/providers/JsonRead.h"
#include "sdk/providers/RemoteConfig.h"

namespace OmbrelSDK {

namespace {
// Borrowed, not owned: Detach must run before the store is destroyed.
engine::Preferences* g_store = nullptr;
// GetRemoteConfigData returns pointers into this vector, so Attach and Detach invalidate them.
std::vector<RemoteConfigData> g_defaults;

bool TextIsTrue(std::string s) {
  // The unsigned char parameter keeps bytes above 127 valid for tolower.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s == "true";
}

// Readers run every frame; each bad value is reported once per run.
void WarnOnce(const std::string& text) {
  static std::set<std::string> warned;
  // Keyed on the full message, so another bad value of the same key is still reported.
  if (warned.insert(text).second) engine::log::Warn("remote values: {}", text);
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

std::optional<std::vector<RemoteConfigData>> OB_Data::ParseDefaults(const std::string& json, const std::string& where) {
  std::string why;
  const auto doc = jsonread::Parse(json, &why);
  // The list is read through doc further down, so a failed Parse has to fill why.
  if (doc && (!doc->is_object() || !doc->contains("_data") || !(*doc)["_data"].is_array()))
    why = "not an object with a \"_data\" list";
  if (!why.empty()) {
    engine::log::Warn("{}: unreadable ({}); every remote key reads as 0, false or nothing", where, why);
    engine::log::Warn("====> Ombrel SDK: Remote Config not set");
    return std::nullopt;
  }
  // Each entry is read with checked types: a mistyped field keeps its default, and one line
  // names the file and the first such field.
  jsonread::Reader read(where);
  std::vector<RemoteConfigData> out;
  int index = 0;
  for (const auto& e : (*doc)["_data"]) {
    ++index;
    RemoteConfigData d;
    d.VariableName = read.String(e, "VariableName");
    if (d.VariableName.empty()) {
      read.Note("entry " + std::to_string(index) + " has no \"VariableName\"; left out");
      continue;
    }
    const int64_t type = read.Int(e, "Type", 0, 0, 2);
    // Anything but 1 or 2 counts as a number, the same as a missing Type.
    d.Type = type == 1 ? DATA_TYPE::BOOLEAN : type == 2 ? DATA_TYPE::STRING : DATA_TYPE::NUMBER;
    d.DefaultValue = read.String(e, "DefaultValue");
    out.push_back(std::move(d));
  }
  return out;
}

const std::vector<RemoteConfigData>& OB_Data::Defaults() { return g_defaults; }

const RemoteConfigData* OB_Data::GetRemoteConfigData(const std::string& key) {
  // With duplicate names the first entry wins.
  for (const auto& d : g_defaults)
    if (d.VariableName == key) return &d;
  return nullptr;
}

// Example for ads_interval, limited to 0..86400: a stored 90000 is refused, and a default of "30"
// then gives 30.
int OB_Data::GetIntData(const std::string& key) {
  const RemoteConfigData* d = Entry(key);
  if (!d) return 0;
  const OB_RemoteConfig::Range range = OB_RemoteConfig::RangeOf(key);
  if (g_store && g_store->HasKey(key)) {
    const int stored = g_store->GetInt(key, 0);
    if (range.Contains(stored)) return stored;
    // A value cached before ranges were checked; the default decides until a good fetch.
    WarnOnce(fmt::format("stored value {} of \"{}\" is outside {}..{}; using the default", stored, key,
                              range.min, range.max));
  }
  const auto parsed = ReadText(d->DefaultValue, ValueType::Number);
  const int64_t n = parsed ? std::get<int64_t>(*parsed) : 0;
  if (!parsed || !range.Contains(n)) {
    WarnOnce(fmt::format("default \"{}\" of \"{}\" is not a number within {}..{}; using {}", d->DefaultValue,
                              key, range.min, range.max, std::clamp<int64_t>(0, range.min, range.max)));
    // Zero is moved into the range: an unreadable rating_location default gives 1, as its range is
    // 1..1000.
    return static_cast<int>(std::clamp<int64_t>(0, range.min, range.max));
  }
  return static_cast<int>(n);
}

bool OB_Data::GetBoolData(const std::string& key) {
  const RemoteConfigData* d = Entry(key);
  if (!d) return false;
  // Only a stored 1 is true; the default text counts only when nothing is stored.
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
// Enabled without a store or a stored value; otherwise only 1 enables it.
bool OB_Data::MediationEnableAd() { return g_store ? g_store->GetInt("mediation_enable_ad", 1) == 1 : true; }
void OB_Data::SetMediationEnableAd(bool value) {
  if (g_store) g_store->SetInt("mediation_enable_ad", value ? 1 : 0);
}

}  // namespace OmbrelSDK

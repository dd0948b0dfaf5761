/*
 * Backs a debug panel's controls with the hooks in actions_: remote values, network override, ad
 * mode and screens. Remote edits are written to the store under the variable's own key, and
 * RemoteRows reads them through OB_Data. Most hooks may be absent, and the methods then fall back
 * to a neutral result.
 */
#include "game/debug/DebugModel.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

namespace game::debug {

using OmbrelSDK::DATA_TYPE;
using OmbrelSDK::OB_Data;

std::vector<RemoteRow> DebugModel::RemoteRows() const {
  std::vector<RemoteRow> rows;
  for (const auto& d : OB_Data::Defaults()) {
    // The last field tells whether the store holds a value under this key.
    RemoteRow r{d.VariableName, d.Type, {}, actions_.store && actions_.store->HasKey(d.VariableName)};
    switch (d.Type) {
      case DATA_TYPE::NUMBER: r.value = std::to_string(OB_Data::GetIntData(d.VariableName)); break;
      case DATA_TYPE::BOOLEAN: r.value = OB_Data::GetBoolData(d.VariableName) ? "true" : "false"; break;
      case DATA_TYPE::STRING: r.value = OB_Data::GetStringData(d.VariableName); break;
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

namespace {
// The whole text must be a number that fits an int: "12a" stops before the end and fails, as do
// "+5", " 5" and an empty text.
bool ParseInt(const std::string& text, int* out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && p == end && !text.empty();
}
}  // namespace

// The text is checked against the type declared for the key, and nothing is written if it doesn't
// fit. Such cases break out of the switch to the shared warning; otherwise the result is the
// store's own.
bool DebugModel::SetRemote(const std::string& key, const std::string& text) {
  const OmbrelSDK::RemoteConfigData* d = OB_Data::GetRemoteConfigData(key);
  if (!d || !actions_.store) {
    engine::log::Warn("debug: cannot set remote value '{}' ({})", key, d ? "no store" : "unknown key");
    return false;
  }
  switch (d->Type) {
    case DATA_TYPE::NUMBER: {
      int v = 0;
      if (!ParseInt(text, &v)) break;
      return actions_.store->SetInt(key, v);
    }
    case DATA_TYPE::BOOLEAN:
      // Booleans are read back as the integer 1.
      if (text == "true" || text == "1") return actions_.store->SetInt(key, 1);
      if (text == "false" || text == "0") return actions_.store->SetInt(key, 0);
      break;
    case DATA_TYPE::STRING: return actions_.store->SetString(key, text);
  }
  engine::log::Warn("debug: '{}' is not a valid value for remote value '{}'", text, key);
  return false;
}

// Refuses keys OB_Data doesn't know, so other entries in the store can't be deleted from here.
bool DebugModel::ResetRemote(const std::string& key) {
  return actions_.store && OB_Data::GetRemoteConfigData(key) && actions_.store->DeleteKey(key);
}

engine::NetOverride DebugModel::Network() const {
  return actions_.reachability ? actions_.reachability->Override() : engine::NetOverride::Auto;
}

void DebugModel::SetNetwork(engine::NetOverride mode) {
  if (actions_.reachability) actions_.reachability->SetOverride(mode);
}

void DebugModel::SetAdMode(OmbrelSDK::AdFill mode) {
  // The mode is remembered even when no hook is there to apply it.
  actions_.adMode = mode;
  if (actions_.setAdMode) actions_.setAdMode(mode);
}

std::string DebugModel::AdStatus() const {
  if (!actions_.adStatus) return {};
  // A failing status hook becomes text to show, so it can't break the caller.
  try {
    return actions_.adStatus();
  } catch (const std::exception& e) {
    return std::string("status unavailable: ") + e.what();
  }
}

// True means the name is listed, even when its entry has no action to run. The first entry with
// that name wins.
bool DebugModel::OpenScreen(const std::string& name) {
  for (auto& [n, open] : actions_.screens) {
    if (n != name) continue;
    if (open) open();
    return true;
  }
  return false;
}

const char* DebugModel::Label(OmbrelSDK::AdFill mode) {
  switch (mode) {
    case OmbrelSDK::AdFill::Fill: return "fill";
    case OmbrelSDK::AdFill::NoFill: return "nofill";
    case OmbrelSDK::AdFill::Fail: return "fail";
    case OmbrelSDK::AdFill::Off: return "off";
  }
  // Reached only by a value outside the named modes. With no default case, a compiler can warn
  // when a new mode lacks a label.
  return "?";
}

const char* DebugModel::Label(engine::NetOverride mode) {
  switch (mode) {
    case engine::NetOverride::Auto: return "Auto";
    case engine::NetOverride::Online: return "Online";
    case engine::NetOverride::Offline: return "Offline";
  }
  return "?";
}

}  // namespace game::debug

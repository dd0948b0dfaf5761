#pragma once
// Typed remote values: the cached value in the preference store under the key, else the
// packaged default from the defaults list "RemoteConfig/RemoteConfigData". A key the list lacks
// logs a warning and reads as 0, false or nothing. A stored number outside the key's range
// (OB_RemoteConfig::RangeOf) reads as the default.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Preferences;
}

namespace OmbrelSDK {

enum class DATA_TYPE { NUMBER = 0, BOOLEAN = 1, STRING = 2 };

struct RemoteConfigData {
  std::string VariableName;
  DATA_TYPE Type = DATA_TYPE::NUMBER;
  std::string DefaultValue;
};

class OB_Data {
 public:
  // The store and the defaults list the accessors read; the program sets them at start.
  static void Attach(engine::Preferences* store, std::vector<RemoteConfigData> defaults);
  static void Detach();
  // Parses the packaged defaults list; nullopt (logged) when it is not one. A field of the
  // wrong type keeps its default; `where` names the file in the log.
  static std::optional<std::vector<RemoteConfigData>> ParseDefaults(
      const std::string& json, const std::string& where = "RemoteConfig/RemoteConfigData.json");
  static const RemoteConfigData* GetRemoteConfigData(const std::string& key);
  // The defaults list attached (empty when it was missing).
  static const std::vector<RemoteConfigData>& Defaults();

  static int GetIntData(const std::string& key);
  static bool GetBoolData(const std::string& key);
  static std::string GetStringData(const std::string& key);

  static int AFInterDisplayedTime();
  static void SetAFInterDisplayedTime(int value);
  static bool MediationEnableAd();
  static void SetMediationEnableAd(bool value);
};

}  // namespace OmbrelSDK

#pragma once
// The service layer's event entry points. Events go to the analytics and attribution sink that
// the program provides as a world service; before it exists (tests, tools) they are only logged
// at debug level, so no caller ever depends on the service.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace OmbrelSDK {

class AnalyticsSink;

class SDKManager {
 public:
  // The sink events go to; null detaches (the program ends, a test world goes away).
  static void Attach(AnalyticsSink* sink);
  static void AddTrackingEvent(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
  static void PushAFEvent(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
};

}  // namespace OmbrelSDK

#pragma once
// The service layer's event entry points. While a ServicesManager runs, events go through it
// (queued in order until the services are ready); otherwise straight to the analytics and
// attribution sink the program attached; without a sink (tests, tools) they are only logged at
// debug level, so no caller ever depends on the service. Main thread only while a
// ServicesManager runs (its queue is the main thread's).
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace OmbrelSDK {

class AnalyticsSink;
enum class Consent;

class SDKManager {
 public:
  // The sink events go to; null detaches (the program ends, a test world goes away).
  static void Attach(AnalyticsSink* sink);
  static AnalyticsSink* Sink();
  // What the player allowed measurement to carry and send (the consent step's answer).
  static void SetConsent(Consent consent);
  static void AddTrackingEvent(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
  // Logs "af_sendEvent " + eventName.
  static void PushAFEvent(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
  // Logs each start of the desktop's stand-ins (attribution, general analytics, revenue).
  static void Start();
};

}  // namespace OmbrelSDK

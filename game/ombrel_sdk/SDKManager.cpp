/*
 * Routes events and the consent answer to the attached sink. With a ServicesManager present,
 * events are handed to it, so they can wait in its queue; without one, the local Send reaches the
 * sink directly. SetConsent bypasses the queue and acts at once.
 */
#include "game/ombrel_sdk/SDKManager.h"

#include <atomic>
#include <exception>

#include "engine/core/Log.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/ServicesManager.h"
#include "sdk/providers/AnalyticsSink.h"

namespace OmbrelSDK {

namespace {
// Atomic, so the pointer itself can be swapped from another thread; it does not keep the sink
// alive.
std::atomic<AnalyticsSink*> g_sink{nullptr};

void Send(Channel channel, const std::string& name, const nlohmann::json& params) {
  AnalyticsSink* sink = g_sink.load();
  if (!sink) {
    engine::log::Debug("====> Ombrel SDK: {} event {} (no sink attached)", ToString(channel), name);
    return;
  }
  // A standard exception from the sink costs this one event and does not reach the caller.
  try {
    sink->Log(channel, name, params);
  } catch (const std::exception& e) {
    engine::log::Warn("====> Ombrel SDK: event {} dropped: {}", name, e.what());
  }
}

// Instance() would create a manager on demand, so Exists() is asked first.
ServicesManager* Services() { return ServicesManager::Exists() ? ServicesManager::Instance() : nullptr; }
}  // namespace

void SDKManager::Attach(AnalyticsSink* sink) { g_sink.store(sink); }
AnalyticsSink* SDKManager::Sink() { return g_sink.load(); }

void SDKManager::SetConsent(Consent consent) {
  if (AnalyticsSink* sink = g_sink.load()) sink->SetConsent(consent);
  else engine::log::Debug("====> Ombrel SDK: consent {} (no sink attached)", ToString(consent));
}

void SDKManager::AddTrackingEvent(const std::string& eventName, const nlohmann::json& params) {
  if (ServicesManager* s = Services()) s->LogEvent(eventName, params);
  else Send(Channel::Analytics, eventName, params);
}

void SDKManager::PushAFEvent(const std::string& eventName, const nlohmann::json& params) {
  if (ServicesManager* s = Services()) s->LogAttribution(eventName, params);
  else Send(Channel::Attribution, eventName, params);
  OB_Utils::Log("af_sendEvent " + eventName);
}

void SDKManager::Start() {
  OB_Utils::Log("Attribution service started (events to analytics.jsonl)");
  OB_Utils::Log("General analytics started");
  OB_Utils::Log("Ad revenue reporting started");
}

}  // namespace OmbrelSDK

#include "game/ombrel_sdk/SDKManager.h"

#include <atomic>
#include <exception>

#include "engine/core/Log.h"
#include "sdk/providers/AnalyticsSink.h"

namespace OmbrelSDK {

namespace {
std::atomic<AnalyticsSink*> g_sink{nullptr};

void Send(Channel channel, const std::string& name, const nlohmann::json& params) {
  AnalyticsSink* sink = g_sink.load();
  if (!sink) {
    engine::log::Debug("====> Ombrel SDK: {} event {} (no sink attached)", ToString(channel), name);
    return;
  }
  try {
    sink->Log(channel, name, params);
  } catch (const std::exception& e) {
    engine::log::Warn("====> Ombrel SDK: event {} dropped: {}", name, e.what());
  }
}
}  // namespace

void SDKManager::Attach(AnalyticsSink* sink) { g_sink.store(sink); }

void SDKManager::AddTrackingEvent(const std::string& eventName, const nlohmann::json& params) {
  Send(Channel::Analytics, eventName, params);
}

void SDKManager::PushAFEvent(const std::string& eventName, const nlohmann::json& params) {
  Send(Channel::Attribution, eventName, params);
}

}  // namespace OmbrelSDK

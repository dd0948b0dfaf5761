/*
 * Turns one paid impression into two reports, an analytics event and an attribution event. Both
 * take their values from ImpressionParameters, so the two always agree; only the analytics one
 * waits for the services to be ready.
 */
#include "game/ombrel_sdk/banner_native/NetworkRevenue.h"

#include <fmt/format.h>

#include "game/ombrel_sdk/SDKManager.h"
#include "game/ombrel_sdk/ServicesManager.h"

namespace OmbrelSDK {

namespace {
constexpr const char* kNetworkType = "HouseAdsNetwork";
constexpr float kFirstRetrySeconds = 2;
}  // namespace

nlohmann::json ImpressionParameters(const NetworkImpression& imp) {
  return {{"ad_platform", BannerNativeNetwork::kPlatform},
          {"ad_source", imp.adSource},
          {"ad_unit_name", imp.adUnitName},
          {"ad_format", imp.adFormat},
          {"value", imp.value},
          {"currency", imp.currency}};
}

engine::Task SendImpressionWhenReady(nlohmann::json params, std::string delayedEventName) {
  if (ServicesManager::IsReady) {
    SDKManager::AddTrackingEvent("ad_impression", params);
    co_return;
  }
  float wait = kFirstRetrySeconds;
  // There is no limit on attempts. The waits of 2, 4, 8 and 16 s put the checks 2, 6, 14 and 30 s
  // after the first one.
  while (true) {
    auto pause = engine::WaitSeconds(wait);
    co_await pause;
    if (ServicesManager::IsReady) {
      SDKManager::AddTrackingEvent(delayedEventName, params);
      co_return;
    }
    wait *= 2;
  }
}

void ReportNetworkRevenue(const NetworkImpression& imp, const std::string& adType) {
  nlohmann::json details = nlohmann::json::object();
  const nlohmann::json all = ImpressionParameters(imp);
  // Strings are taken as they are because dump() would put quotes around them; a number such as
  // 0.25 becomes the text 0.25.
  for (const auto& [key, value] : all.items())
    details[key] = value.is_string() ? value.get<std::string>() : value.dump();
  details["ad_type"] = adType;
  nlohmann::json params = {{"network", imp.adSource}, {"network_type", kNetworkType}, {"revenue", imp.value},
                           {"currency", imp.currency}, {"details", details}};
  SDKManager::PushAFEvent("ad_revenue", params);
}

}  // namespace OmbrelSDK

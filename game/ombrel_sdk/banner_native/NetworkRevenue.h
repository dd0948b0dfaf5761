#pragma once
// Revenue reporting for the banner-and-native network's paid impressions (collapsible banner,
// native and immersive ads): the "ad_impression" parameters, sent at once when the analytics
// service is ready or retried after 2 s of game time, doubling the wait until it is; and the
// attribution revenue report with the same parameters as text plus the ad type.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Coroutine.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"

namespace OmbrelSDK {

struct NetworkImpression {
  std::string adSource;
  std::string adUnitName;
  std::string adFormat;
  double value = 0;
  std::string currency = "USD";
};

// value = micro-units / 1,000,000.
inline double MicrosToValue(int64_t micros) { return static_cast<double>(micros) / 1000000.0; }

// The six "ad_impression" parameters.
nlohmann::json ImpressionParameters(const NetworkImpression& imp);

// Sends "ad_impression" now when the services are ready; otherwise waits 2 s of game time and
// tries again, doubling the wait, sending `delayedEventName` once they are. Run it on the
// reporting object (`StartCoroutine`), so the retry ends with it.
engine::Task SendImpressionWhenReady(nlohmann::json params, std::string delayedEventName);

// The attribution report: network = `imp.adSource`, the network's type, value, currency and the
// details map (the six parameters as text plus "ad_type").
void ReportNetworkRevenue(const NetworkImpression& imp, const std::string& adType);

}  // namespace OmbrelSDK

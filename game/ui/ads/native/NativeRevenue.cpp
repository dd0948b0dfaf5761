#include "game/ui/ads/native/NativeRevenue.h"

#include <fmt/format.h>

#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/ombrel_sdk/banner_native/NetworkRevenue.h"
#include "game/ombrel_sdk/native/NativeAdManager.h"

namespace NativeAds {

namespace {
// The attribution report of the network's revenue: network = the source label, the network's
// type, value, currency and the details (the six parameters as text plus "ad_type"). The
// parameters are held in a local: iterating the items of a temporary document reads freed
// memory.
void ReportAttribution(const OmbrelSDK::NetworkImpression& imp, const std::string& adType) {
  const nlohmann::json params = OmbrelSDK::ImpressionParameters(imp);
  nlohmann::json details = nlohmann::json::object();
  for (const auto& [key, value] : params.items())
    details[key] = value.is_string() ? value.get<std::string>() : value.dump();
  details["ad_type"] = adType;
  OmbrelSDK::SDKManager::PushAFEvent("ad_revenue", {{"network", imp.adSource},
                                                    {"network_type", "HouseAdsNetwork"},
                                                    {"revenue", imp.value},
                                                    {"currency", imp.currency},
                                                    {"details", details}});
}
}  // namespace

void ReportNativeRevenue(const OmbrelSDK::AdValue& paid, NativeKind kind, engine::Component& owner) {
  using namespace OmbrelSDK;
  const bool plain = kind == NativeKind::Plain;
  NetworkImpression imp;
  imp.adSource = BannerNativeNetwork::kAdSourceName;
  imp.adUnitName = kRevenueUnitName;
  imp.adFormat = plain ? "Native Ads" : "Native Immersive Ads";
  imp.value = MicrosToValue(paid.Value);
  imp.currency = paid.CurrencyCode;
  engine::Component* runner = &owner;
  if (NativeAdManager::Exists())
    if (NativeAdManager* m = NativeAdManager::Instance()) runner = m;
  runner->StartCoroutine(SendImpressionWhenReady(ImpressionParameters(imp), plain ? "native_ad_impression" : "ad_impression"));
  ReportAttribution(imp, "Native Ads");
  OB_Utils::Log(fmt::format("{}: Log adRevenue - adSourceName {} - value {} - currencyCode {}", imp.adFormat,
                            imp.adSource, imp.value, imp.currency));
}

}  // namespace NativeAds

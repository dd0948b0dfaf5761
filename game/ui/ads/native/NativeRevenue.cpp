/*
 * Builds one impression record from a paid event and sends it two ways: to analytics through a
 * coroutine that waits for the service, and to the attribution report directly. The kind selects
 * the ad format and the analytics event name, while the attribution type is the same for both.
 */
#include "game/ui/ads/native/NativeRevenue.h"

#include <fmt/format.h>

#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/banner_native/NetworkRevenue.h"
#include "game/ombrel_sdk/native/NativeAdManager.h"

namespace NativeAds {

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
  // Existence is checked before Instance() is asked for; without a manager the owner runs the
  // coroutine.
  if (NativeAdManager::Exists())
    if (NativeAdManager* m = NativeAdManager::Instance()) runner = m;
  runner->StartCoroutine(SendImpressionWhenReady(ImpressionParameters(imp), plain ? "native_ad_impression" : "ad_impression"));
  ReportNetworkRevenue(imp, "Native Ads");
  OB_Utils::Log(fmt::format("{}: Log adRevenue - adSourceName {} - value {} - currencyCode {}", imp.adFormat,
                            imp.adSource, imp.value, imp.currency));
}

}  // namespace NativeAds

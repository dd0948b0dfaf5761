#pragma once
// Revenue of a paid native impression, plain or immersive: "ad_impression" at once when the
// analytics service is ready, else retried on game time (the plain view's late attempt sends
// "native_ad_impression"), and the attribution report with "ad_type" "Native Ads".
#include "engine/scene/Component.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"

namespace NativeAds {

// The identifier sent as "ad_unit_name" for every native impression.
inline constexpr const char* kRevenueUnitName = "house_native";

enum class NativeKind { Plain, Immersive };

// The retry runs on the native ad manager when there is one (it lives for the run, so a popup
// closing does not lose the report), else on `owner`.
void ReportNativeRevenue(const OmbrelSDK::AdValue& paid, NativeKind kind, engine::Component& owner);

}  // namespace NativeAds

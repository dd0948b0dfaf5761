/*
 * Constant texts and numbers only; changing the text of a stored key leaves values saved under the
 * old text unread.
 */
#pragma once
// The service layer's fixed values: its version and the key and event names several classes share.
namespace OmbrelSDK {

struct OB_Config {
  static constexpr const char* VERSION_NAME = "1.1.10";
  static constexpr int VERSION_CODE = 10;
  static constexpr const char* EXTERNAL_DEPENDENCY_VERSION = "1.2.175";
  static constexpr const char* RELEASE_DATE = "17:00 09/08/2024 GMT+7";

  // Remote and stored keys.
  static constexpr const char* ADS_INTERVAL = "ads_interval";
  static constexpr const char* RESUME_ADS = "resume_ads";
  static constexpr const char* RATING_POPUP = "rating_popup";
  // OB_RemoteConfig::RangeOf matches this text literally to limit the value to 1..1000; under
  // another text any 32-bit value would pass.
  static constexpr const char* RATING_LOCATION = "rating_location";
  static constexpr const char* MEDIATION_ENABLE_AD = "mediation_enable_ad";
  // OB_Data reads and writes this counter through its own literal, so both texts must change
  // together.
  static constexpr const char* AF_INTERS_DISPLAYED_TIMES = "af_inters_displayed_times";

  // Attribution events.
  static constexpr const char* AF_INTERS_AD_ELIGIBLE = "af_inters_ad_eligible";
  static constexpr const char* AF_INTERS_API_CALLED = "af_inters_api_called";
  static constexpr const char* AF_INTERS_DISPLAYED = "af_inters_displayed";
  // The braces take a count: 5 gives "af_inters_displayed_5_times".
  static constexpr const char* AF_INTERS_DISPLAYED_N_TIMES = "af_inters_displayed_{}_times";
  static constexpr const char* AF_REWARDED_AD_ELIGIBLE = "af_rewarded_ad_eligible";
  static constexpr const char* AF_REWARDED_API_CALLED = "af_rewarded_api_called";
  static constexpr const char* AF_REWARDED_AD_DISPLAYED = "af_rewarded_ad_displayed";
};

}  // namespace OmbrelSDK

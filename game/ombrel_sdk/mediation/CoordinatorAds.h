#pragma once
// The coordinator's advertisement hooks, as the service layer implements them. UIManager's
// `ShowInterAds`, `HideInterAds`, `IsInteAdsLoadingActive`, `PauseAppWhenShowAd` and
// `UnpauseAppWhenCloseAd` forward here; every one is a safe no-op before the ad start-up.
namespace OmbrelSDK::CoordinatorAds {

// The paced interstitial request of the screens. Returns whether it went ahead (the overlay or
// the interstitial itself); false when a rule held it back.
bool ShowInterAds();
void HideInterAds();
// The resume interstitial: the overlay, then an interstitial that ignores "ads_interval".
bool ShowResumeAds();
bool IsInteAdsLoadingActive();
inline void PauseAppWhenShowAd() {}
inline void UnpauseAppWhenCloseAd() {}

}  // namespace OmbrelSDK::CoordinatorAds

/*
 * Loads an app-open advertisement through the house network and shows it over the first loading
 * screen. Init wires the network's callbacks and may start a load; the loaded callback stamps an
 * expiry time and, with no ad on screen, tries to show at once. Closing the ad ends the first
 * loading, unpauses the app and restarts the music. The flags _appOpenAd and _isDisplayed carry
 * the state between these steps: an ad is ready, an ad is on screen.
 */
#include "game/ombrel_sdk/AppOpenAdManager.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/mediation/CoordinatorAds.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"

namespace OmbrelSDK {

namespace {
engine::Ref<AppOpenAdManager>& Current() {
  static engine::Ref<AppOpenAdManager> current;
  return current;
}
// Keeps one failing step from stopping those after it: an exception from EndFirstLoading, say,
// must not leave the app paused.
template <typename Fn>
void Ignoring(Fn&& fn) {
  try {
    fn();
  } catch (...) {
  }
}
}  // namespace

AppOpenAdManager* AppOpenAdManager::Instance() { return Current().Get(); }

void AppOpenAdManager::Awake() {
  if (!Current()) Current() = this;
  if (!network) network = node().GetComponent<HouseAdNetwork>();
}

void AppOpenAdManager::OnDestroy() {
  if (Current() == this) Current().Reset();
}

void AppOpenAdManager::OnApplicationFocus(bool focused) {
  _isForeground = focused;
  OB_Utils::Log(std::string(" AOA: App State changed to : ") + (focused ? "Foreground" : "Background"));
}

bool AppOpenAdManager::FirstLoadingShowing() {
  auto* ui = CoreUI::UIManager::Instance();
  return ui && ui->isFirstLoading && ui->loadingScr && ui->loadingScr->IsShowing();
}

void AppOpenAdManager::Init(bool isShowAOA) {
  OB_Utils::Log(" AOA: Initializing");
  if (!network) return;
  listener_ = std::make_shared<AdListener>();
  // Callbacks hold a Ref instead of a raw pointer and test it, because the network may call back
  // after this component is gone.
  engine::Ref<AppOpenAdManager> self(this);
  listener_->loaded = [self](const AdInfo& info) {
    if (!self) return;
    OB_Utils::Log(" AOA: App open ad loaded with response : " + info.networkName);
    self->_appOpenAd = true;
    // Loaded at network time 100, the ad expires at 14500; at exactly that moment it already
    // counts as stale.
    self->_expireTime = self->network->Now() + kExpireSeconds;
    if (!self->_isDisplayed) self->ShowAppOpenAd();
  };
  listener_->loadFailed = [](int code, const std::string& message) {
    OB_Utils::Log("app open ad failed to load an ad with error : " + std::to_string(code) + " " + message);
  };
  listener_->displayed = [self](const AdInfo&) {
    OB_Utils::Log(" AOA: App open ad full screen content opened.");
    auto* m = MediationManager::Exists() ? MediationManager::Instance() : nullptr;
    if (m && m->secondNetwork.showCollapsible) Ignoring([m] { m->secondNetwork.showCollapsible(false); });
    Ignoring([] {
      if (auto* sound = CoreSound::SoundManager::Instance()) sound->StopAllSound();
    });
    Ignoring([] { CoordinatorAds::PauseAppWhenShowAd(); });
  };
  listener_->displayFailed = [self](const AdInfo&) {
    OB_Utils::Log(" AOA: App open ad failed to open full screen content.", LogType::Warning);
    if (self) self->_isDisplayed = false;
  };
  listener_->hidden = [self](const AdInfo&) {
    OB_Utils::Log(" AOA: App open ad full screen content closed.");
    Ignoring([] {
      if (auto* ui = CoreUI::UIManager::Instance()) ui->EndFirstLoading(false);
    });
    if (self) self->_isDisplayed = false;
    Ignoring([] { CoordinatorAds::UnpauseAppWhenCloseAd(); });
    Ignoring([] {
      if (auto* sound = CoreSound::SoundManager::Instance()) {
        sound->StopAllSound();
        sound->CheckAndPlayBackgroundMusic();
      }
    });
    auto* m = MediationManager::Exists() ? MediationManager::Instance() : nullptr;
    if (m && m->secondNetwork.showCollapsible) Ignoring([m] { m->secondNetwork.showCollapsible(true); });
  };
  listener_->revenuePaid = [](const AdInfo& info) {
    if (auto* m = MediationManager::Exists() ? MediationManager::Instance() : nullptr) m->ReportPaid(info);
  };
  if (isShowAOA) Load();
}

void AppOpenAdManager::Load() {
  // Cleared first, so an earlier ad does not pass as ready while the new request is pending.
  _appOpenAd = false;
  network->Load(AdFormat::AppOpen, _isAndroid ? AndroidUnitID : IOSUnitID, listener_);
}

void AppOpenAdManager::ShowAppOpenAd() {
  if (!network) return;
  const bool fresh = network->Now() < _expireTime;
  if (_appOpenAd && fresh) {
    if (!FirstLoadingShowing()) {
      OB_Utils::Log(" AOA: Loading done, cancel AOA");
      return;
    }
    OB_Utils::Log(" AOA: Showing app open ad.");
    _appOpenAd = false;
    // Set before the call so that a failure reported from within it is not overwritten.
    _isDisplayed = true;
    network->ShowFullScreen(_isAndroid ? AndroidUnitID : IOSUnitID, "app_open");
    return;
  }
  if (_appOpenAd && !fresh) {
    // Replaces the stale ad; the loaded callback comes back into this method, so the fresh one is
    // shown if the loading screen is still up.
    Load();
    return;
  }
  OB_Utils::Log("!===> AOA: App open ad is not ready yet.");
}

}  // namespace OmbrelSDK

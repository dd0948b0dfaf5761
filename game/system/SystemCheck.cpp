#include "game/system/SystemCheck.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ombrel_sdk/ConsentManager.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/popup/no_internet/NoInternetPopupController.h"

namespace DataCore {

SystemCheck* SystemCheck::instance = nullptr;

void SystemCheck::Awake() {
  instance = this;
  IsMobileDevice();
  // Last in the frame, so a change of network made by anything this frame shows at once.
  world().AddFrameStep(engine::World::Phase::AfterLateUpdate, "SystemCheck", [this] {
    if (instance == this) InternetChecking();
  });
}

void SystemCheck::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SystemCheck::Update() {
  if (!marked_) {  // the first mark is a frame, so the frames counted all lie after it
    marked_ = true;
    markReal_ = world().time.realtimeSinceStartup;
    markGame_ = world().time.time;
    return;
  }
  ++frames_;
  if (world().time.time - markGame_ < _frequency) return;
  _fps = FormatFps(frames_ - markFrames_, world().time.realtimeSinceStartup - markReal_);
  markFrames_ = frames_;
  markReal_ = world().time.realtimeSinceStartup;
  markGame_ = world().time.time;
}

std::string SystemCheck::FormatFps(int frames, double seconds) {
  if (seconds <= 0) return "FPS: 0";
  return "FPS: " + std::to_string(static_cast<long long>(std::nearbyint(frames / seconds)));
}

void SystemCheck::InternetChecking() {
  auto* net = world().Get<engine::Reachability>();
  const bool reachable = !net || net->IsReachable();
  _isConnectInternet = reachable;
  _isShowInternetDailog = !reachable;
  if (!_internetDailog) return;
  auto* mediation = OmbrelSDK::MediationManager::Instance();
  if (reachable && popupShowing_) {
    popupShowing_ = false;
    // A consent form still up keeps game time stopped until it is answered.
    auto* consent = OmbrelSDK::ConsentManager::Instance;
    if (!consent || !consent->FormShowing()) world().time.timeScale = 1;
    _internetDailog->node().SetActive(false);
    if (mediation) mediation->ResumeMrec();
    engine::log::Info("SystemCheck: back online");
  } else if (!reachable && !popupShowing_) {
    popupShowing_ = true;
    _internetDailog->node().SetActive(true);
    _internetDailog->Show();
    if (mediation) mediation->HideMrec();
    world().time.timeScale = 0;
    engine::log::Info("SystemCheck: offline; game time stopped");
  }
}

bool SystemCheck::IsMobileDevice() {
#if defined(__ANDROID__)
  platformDevice = PlatformDevice::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  platformDevice = PlatformDevice::IPhone;
#else
  platformDevice = PlatformDevice::Desktop;
#endif
  return platformDevice != PlatformDevice::Desktop;
}

void SystemCheck::GoToWifiSetting() {
  // A desktop has no settings screen we may open; the player is told where to look.
  engine::log::Info("SystemCheck: open the network settings (android.settings.WIFI_SETTINGS on a device)");
}

}  // namespace DataCore

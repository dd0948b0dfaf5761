#pragma once
// The connectivity guard: after every other per-frame step it reads the network, and while the
// device is offline it keeps the no-internet popup up, the medium rectangle hidden and game
// time stopped (scale 0, which also stops every timer on game time). It also measures the
// frame rate for the on-screen meter.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace CoreUI {
class NoInternetPopupController;
}

namespace DataCore {

enum class PlatformDevice { Desktop, Android, IPhone };

class SystemCheck : public engine::Component {
 public:
  static SystemCheck* instance;

  bool _isConnectInternet = true;
  bool _isShowInternetDailog = false;
  engine::Ref<CoreUI::NoInternetPopupController> _internetDailog;
  PlatformDevice platformDevice = PlatformDevice::Desktop;
  bool _showFPS = false;
  std::string _fps;
  float _frequency = 1;

  bool IsConnectInternet() const { return _isConnectInternet; }
  void InternetChecking();
  bool IsMobileDevice();
  void GoToWifiSetting();

  // "FPS: n", frames over real seconds rounded to nearest, ties to even.
  static std::string FormatFps(int frames, double seconds);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool popupShowing_ = false;
  bool marked_ = false;
  int markFrames_ = 0;
  double markReal_ = 0;
  double markGame_ = 0;
  int frames_ = 0;
};

}  // namespace DataCore

#pragma once
// The settings popup: the sound and music switches, kept in the player record. Turning sound
// on plays "Tap" as a sample; turning music on starts the loop that fits the screen, turning
// it off silences everything playing, effects included.
//
// The popup base (dimmed backdrop, zoom in and out, close and backdrop buttons) is not in the
// tree yet: until it is, OpenPopup/ClosePopup below stand in for it with an instant open and
// close. Once it exists this class derives from BasePopupController, Show() calls the base
// Show() where it calls OpenPopup(), and the four popup parts move to the base.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "game/ui/popup/settings/SettingsSwitch.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace CoreUI {

class SettingsPopupController : public engine::Component {
 public:
  using Action = std::function<void()>;

  // ---- popup parts (the popup base's fields) ----
  engine::Ref<engine::Node> content;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Button> backgroundBtn;
  engine::Ref<engine::Image> shadowImg;
  static constexpr float MAX_FADE = 0.8f;

  engine::Ref<SettingsSwitch> soundSwitch;
  engine::Ref<SettingsSwitch> musicSwitch;
  // The collapsible banner's reload, wired by the scene; failures are ignored.
  Action reloadBanner;

  virtual ~SettingsPopupController() = default;
  virtual void Show();
  virtual void ClosePopup(Action act = {});

 private:
  void OpenPopup();
};

// The layout under `parent` (registered as "settingsPop"); returns the popup's root, inactive.
engine::Node* BuildSettingsPopup(engine::Node* parent);

}  // namespace CoreUI

#pragma once
// Base of every popup: a dimming layer fades in while the panel springs from nothing to full
// size, the close and background buttons close it, and taps on them are ignored while the
// panel is zooming, so an animation is never cut by a second close. The back key (Esc) does
// what a tap on the close button would (on the background button when there is no close
// button); a popup with neither keeps the key, so nothing behind it goes back.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

namespace CoreUI {

class BasePopupController : public engine::Component, public engine::IBackHandler {
 public:
  using Action = std::function<void()>;

  static constexpr float MAX_FADE = 0.8f;
  static constexpr float DURATION = 0.42f;
  static constexpr float ZOOM_OUT_DURATION = 0.25f;

  engine::Ref<engine::Node> content;        // the panel that zooms
  engine::Ref<engine::Button> closeBtn;     // may be empty
  engine::Ref<engine::Button> backgroundBtn;  // full-screen, behind the panel; may be empty
  engine::Ref<engine::Image> shadowImg;     // dimming layer; may be empty
  // Opens and closes on real time: for popups shown while game time is stopped.
  bool realtime = false;

  virtual void InitUI(Action initAct);
  virtual void Show();
  virtual void ClosePopup(Action act);

  bool OnBack() override;

  void ZoomInContentRect(Action completedAct);
  void ZoomOutContentRect(Action act);
  bool IsScaling() const { return isScaling; }

 protected:
  bool isScaling = false;

 private:
  void BindClose(engine::Button* btn);
};

}  // namespace CoreUI

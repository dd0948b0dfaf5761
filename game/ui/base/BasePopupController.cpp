/*
 * Opens and closes a popup by scaling its content and fading the shadow behind it. isScaling is
 * set for the length of either animation, and while it is set the close buttons and the back
 * action do nothing. The node is activated before the opening animation and deactivated only when
 * the closing one completes. Caller callbacks run through RunAction() at the end of each stage.
 */
#include "game/ui/base/BasePopupController.h"

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTweens.h"
#include "game/ui/general/UIHooks.h"

namespace CoreUI {

void BasePopupController::Show() {
  InitUI(nullptr);
  ZoomInContentRect(nullptr);
}

void BasePopupController::InitUI(Action initAct) {
  if (content) {
    // A scale tween left from an earlier opening or closing would fight the new one, so it goes
    // before the reset to zero.
    engine::KillTweensOf(world(), content.Get());
    content->SetLocalScale(0.0f);
  }
  isScaling = true;
  if (shadowImg) {
    engine::KillTweensOf(world(), shadowImg.Get());
    shadowImg->color = engine::Color::Black().WithAlpha(0);
    engine::DoFade(*shadowImg, MAX_FADE, DURATION).SetEase(engine::Ease::Linear).SetRealtime(realtime);
  }
  BindClose(closeBtn.Get());
  BindClose(backgroundBtn.Get());
  node().SetActive(true);
  RunAction(initAct, "popup init callback");
}

void BasePopupController::BindClose(engine::Button* btn) {
  if (!btn) return;
  // Showing the popup again binds the same buttons again; without this, listeners would pile up.
  // It also removes listeners added elsewhere.
  btn->RemoveAllListeners();
  engine::Ref<BasePopupController> self(this);
  btn->AddListener([self] {
    if (self && !self->isScaling) self->ClosePopup(nullptr);
  });
}

bool BasePopupController::OnBack() {
  if (isScaling) return false;
  if (closeBtn) {
    auto* events = world().Get<engine::EventSystem>();
    return events && events->ClickIfReachable(*closeBtn.Get());
  }
  // The background button lies under the panel: no tap point to check, only whether it works.
  if (backgroundBtn && backgroundBtn->IsInteractable()) {
    backgroundBtn->onClick.Invoke();
    return true;
  }
  return false;
}

void BasePopupController::ZoomInContentRect(Action completedAct) {
  engine::Ref<BasePopupController> self(this);
  auto done = [self, completedAct = std::move(completedAct)] {
    if (!self) return;
    self->isScaling = false;
    RunAction(completedAct, "popup opened callback");
  };
  // Without content there is nothing to animate, so completion runs at once; otherwise isScaling
  // would stay set and block closing.
  if (!content) return done();
  engine::Scale(content.Get(), 1.0f, DURATION)
      .SetEase(engine::Ease::OutBack)
      .SetRealtime(realtime)
      .OnComplete(std::move(done));
}

void BasePopupController::ClosePopup(Action act) {
  if (content) engine::KillTweensOf(world(), content.Get());
  ZoomOutContentRect(std::move(act));
  if (shadowImg) {
    engine::KillTweensOf(world(), shadowImg.Get());
    engine::DoFade(*shadowImg, 0, DURATION).SetRealtime(realtime);
  }
}

void BasePopupController::ZoomOutContentRect(Action act) {
  isScaling = true;
  engine::Ref<BasePopupController> self(this);
  auto done = [self, act = std::move(act)] {
    if (!self) return;
    self->isScaling = false;
    // The popup is already inactive when the callback runs, so the callback may show it again.
    self->node().SetActive(false);
    RunAction(act, "popup closed callback");
  };
  if (!content) return done();
  engine::Scale(content.Get(), 0.0f, ZOOM_OUT_DURATION).SetRealtime(realtime).OnComplete(std::move(done));
}

}  // namespace CoreUI

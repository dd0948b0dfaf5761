// The coordinator's transition operations: the one slide that covers every change of screen.
#include "game/ui/general/TransitionUI.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

void UIManager::ShowTransition(Action act1, Action act2, float timeWait) {
  if (transitionUI) return transitionUI->ShowTransition(std::move(act1), std::move(act2), timeWait);
  // Without the slide (a scene built without it) the change happens at once.
  RunGuarded(act1, "transition action");
  RunGuarded(act2, "transition action");
}

void UIManager::HideTransition(Action act) {
  if (transitionUI && transitionUI->IsLoading()) return transitionUI->HideTransition(std::move(act));
  RunGuarded(act, "transition action");
}

}  // namespace CoreUI

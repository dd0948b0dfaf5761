/*
 * Shows the first step at once on enable, then a coroutine moves through kSteps, one change per
 * STEP.
 */
#include "game/ui/general/LoadingText.h"

namespace CoreUI {

namespace {
constexpr const char* kSteps[] = {"Loading", "Loading.", "Loading..", "Loading..."};
}

void LoadingText::SetLoadingText(const std::string& value) {
  if (loadingTxt) loadingTxt->SetText(engine::Utf8ToUpper(value));
}

void LoadingText::OnEnable() {
  SetLoadingText(kSteps[0]);
  StartCoroutine(Cycle());
}

engine::Task LoadingText::Cycle() {
  // Waits before it writes, so the first "LOADING" stays for two steps, 0.4 s.
  for (int i = 0;; i = (i + 1) % 4) {
    auto wait = engine::WaitSeconds(STEP);
    co_await wait;
    SetLoadingText(kSteps[i]);
  }
}

}  // namespace CoreUI

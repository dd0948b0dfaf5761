/*
 * Moves one strip through startPos, midPos and finishPos by tweening its anchored position.
 * ShowTransition starts the slide in, and its arrival sets isGoingMid, the flag that
 * HideTransition either finds set or waits for in a coroutine before sliding out. MultiScreen has
 * to run first, because the three positions are zero until then.
 */
#include "game/ui/general/TransitionUI.h"

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "game/ui/general/UIHooks.h"

namespace CoreUI {

void TransitionUI::MultiScreen(float totalWid, float totalHei) {
  isLoading = false;
  // A canvas of 1080 x 1920 gives a strip of 3181 x 2880 that starts at x 1080, rests at -918 and
  // ends at -3181.
  mySize = {totalWid + EXTRA_WIDTH, totalHei * 1.5f};
  startPos = {totalWid, 0};
  midPos = {-MID_OVERHANG, 0};
  finishPos = {-(totalWid + EXTRA_WIDTH), 0};
  if (contentRect) {
    contentRect->SetSize(mySize);
    contentRect->SetAnchoredPosition(startPos);
  }
  node().SetActive(false);
}

void TransitionUI::OnDisable() {
  isLoading = false;
  isGoingMid = false;
}

void TransitionUI::StartLoading(float duration, Action act) {
  node().SetActive(true);
  engine::Ref<TransitionUI> self(this);
  auto arrived = [self, act = std::move(act)] {
    if (!self) return;
    // Set before the callback, so a HideTransition made inside it finds the screen covered and
    // slides out at once.
    self->isGoingMid = true;
    RunAction(act, "transition cover callback");
  };
  // Without a strip the cover counts as reached immediately, so the callbacks still run.
  if (!contentRect) return arrived();
  engine::KillTweensOf(world(), contentRect.Get());
  contentRect->SetAnchoredPosition(startPos);
  engine::AnchorMove(contentRect.Get(), midPos, duration).SetEase(engine::Ease::OutQuad).OnComplete(std::move(arrived));
}

void TransitionUI::FinishLoading(float duration, Action act) {
  if (!contentRect) return RunAction(act, "transition end callback");
  engine::AnchorMove(contentRect.Get(), finishPos, duration)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([act = std::move(act)] { RunAction(act, "transition end callback"); });
}

void TransitionUI::ShowTransition(Action act1, Action act2, float timeWait) {
  if (contentRect) engine::KillTweensOf(world(), contentRect.Get());
  node().SetActive(true);
  isLoading = true;
  // Cleared before act1, so a hide requested there waits for this cover and not an earlier one.
  isGoingMid = false;
  RunAction(act1, "transition start callback");
  engine::Ref<TransitionUI> self(this);
  StartLoading(timeWait, [self, act2 = std::move(act2)] {
    if (!self) return;
    UIHooks::ShowMrec(self->world(), false);
    RunAction(act2, "transition covered callback");
  });
}

void TransitionUI::HideTransition(Action act) {
  if (!isGoingMid) {
    if (node().activeInHierarchy()) {
      StartCoroutine(WaitMidThenHide(std::move(act)));
      return;
    }
    // Nothing is sliding in (hidden): there is nothing to wait for.
  }
  RunAction(act, "transition hide callback");
  SlideOutAndHide();
}

engine::Task TransitionUI::WaitMidThenHide(Action act) {
  engine::Ref<TransitionUI> self(this);
  auto covered = engine::WaitUntil([self] { return !self || self->isGoingMid; });
  co_await covered;
  auto frameEnd = engine::EndOfFrame();
  co_await frameEnd;
  RunAction(act, "transition hide callback");
  SlideOutAndHide();
}

void TransitionUI::SlideOutAndHide() {
  engine::Ref<TransitionUI> self(this);
  // The flags drop after the slide, so IsLoading stays true for the whole way out.
  FinishLoading(SLIDE_OUT_DURATION, [self] {
    if (!self) return;
    self->isLoading = false;
    self->isGoingMid = false;
    self->node().SetActive(false);
  });
}

}  // namespace CoreUI

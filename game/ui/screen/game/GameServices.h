#pragma once
// What the dress-up screen, its grid and the pose tab ask of the service layer and of screens
// that are not part of the coordinator yet: rewarded and interstitial advertisements, the
// banner reload, whether the background selection screen exists and whether the gift popup
// is up. The main scene fills one and
// registers it on its World (`world.Provide<CoreUI::GameServices>(&services)`). A World without
// it, or an empty slot, makes each call a no-op; a rewarded advertisement then answers "not
// earned" at once, so every locked thing stays locked and nothing waits for an answer.
#include <exception>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace CoreUI {

struct GameServices {
  using Action = std::function<void()>;
  using Rewarded = std::function<void(bool earned)>;

  // A rewarded advertisement; the callback gets true exactly when the reward was earned. An
  // advertisement closed before its reward may never call back.
  std::function<void(Rewarded)> showRewarded;
  // The paced interstitial request.
  Action showInterAds;
  Action reloadBanner;
  // True once the background selection screen has been made for this run.
  std::function<bool()> hasBGSelectionScreen;
  // True while the gift popup is up (a landed gift waits for it to close).
  std::function<bool()> isDropGiftPopupShowing;
  // True while a full-screen advertisement covers the game.
  std::function<bool()> isFullScreenAdShowing;

  static void ShowRewarded(engine::World& w, Rewarded done) {
    auto* s = w.Get<GameServices>();
    if (!s || !s->showRewarded) {
      engine::log::Info("rewarded advertisement: none available");
      if (done) done(false);
      return;
    }
    try {
      s->showRewarded(std::move(done));
    } catch (const std::exception& e) {
      engine::log::Warn("rewarded advertisement failed: {}", e.what());
    } catch (...) {
      engine::log::Warn("rewarded advertisement failed");
    }
  }
  static void ShowInterAds(engine::World& w) { Call(w, &GameServices::showInterAds); }
  static void ReloadBanner(engine::World& w) { Call(w, &GameServices::reloadBanner); }
  static bool HasBGSelectionScreen(engine::World& w) {
    auto* s = w.Get<GameServices>();
    if (!s || !s->hasBGSelectionScreen) return false;
    try {
      return s->hasBGSelectionScreen();
    } catch (...) {
      return false;
    }
  }
  static bool IsFullScreenAdShowing(engine::World& w) {
    auto* s = w.Get<GameServices>();
    if (!s || !s->isFullScreenAdShowing) return false;
    try {
      return s->isFullScreenAdShowing();
    } catch (...) {
      return false;
    }
  }
  static bool IsDropGiftPopupShowing(engine::World& w) {
    auto* s = w.Get<GameServices>();
    if (!s || !s->isDropGiftPopupShowing) return false;
    try {
      return s->isDropGiftPopupShowing();
    } catch (...) {
      return false;
    }
  }

 private:
  template <typename Fn, typename... A>
  static void Call(engine::World& w, Fn GameServices::*slot, const A&... args) {
    auto* s = w.Get<GameServices>();
    if (!s || !(s->*slot)) return;
    try {
      (s->*slot)(args...);
    } catch (const std::exception& e) {
      engine::log::Warn("game service failed: {}", e.what());
    } catch (...) {
      engine::log::Warn("game service failed");
    }
  }
};

}  // namespace CoreUI

#pragma once
// What the shared widgets need from the rest of the game (sounds by name, the medium-rectangle
// ad, remote switches, the canvas height), as plain function slots. The main scene fills one
// and registers it on its World (`world.Provide<CoreUI::UIHooks>(&hooks)`); a World without
// it, or an empty slot, makes each call a no-op with a neutral answer, so the widgets work in
// tests and never depend on a service being up.
#include <exception>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace CoreUI {

struct UIHooks {
  std::function<void(const std::string& clip)> playSound;
  std::function<void(const std::string& clip)> stopSound;
  std::function<void(bool show)> showMrec;
  // A boolean remote switch by key (its packaged default when the service has none).
  std::function<bool(const std::string& key)> remoteBool;
  // The canvas height in layout units (the coordinator's UI_Height).
  std::function<float()> uiHeight;

  static void PlaySound(engine::World& w, const std::string& clip) { Call(w, &UIHooks::playSound, clip); }
  static void StopSound(engine::World& w, const std::string& clip) { Call(w, &UIHooks::stopSound, clip); }
  static void ShowMrec(engine::World& w, bool show) { Call(w, &UIHooks::showMrec, show); }
  static bool RemoteBool(engine::World& w, const std::string& key) {
    return Ask(w, &UIHooks::remoteBool, false, key);
  }
  static float UIHeight(engine::World& w) { return Ask(w, &UIHooks::uiHeight, 1920.0f); }

 private:
  template <typename Fn, typename... A>
  static void Call(engine::World& w, Fn UIHooks::*slot, const A&... args) {
    auto* h = w.Get<UIHooks>();
    if (!h || !(h->*slot)) return;
    try {
      (h->*slot)(args...);
    } catch (const std::exception& e) {
      engine::log::Warn("UI hook failed: {}", e.what());
    } catch (...) {
      engine::log::Warn("UI hook failed");
    }
  }
  template <typename Fn, typename R, typename... A>
  static R Ask(engine::World& w, Fn UIHooks::*slot, R fallback, const A&... args) {
    auto* h = w.Get<UIHooks>();
    if (!h || !(h->*slot)) return fallback;
    try {
      return (h->*slot)(args...);
    } catch (const std::exception& e) {
      engine::log::Warn("UI hook failed: {}", e.what());
    } catch (...) {
      engine::log::Warn("UI hook failed");
    }
    return fallback;
  }
};

// Runs a callback given by another screen; a failure is logged and the flow goes on.
inline void RunAction(const std::function<void()>& act, const char* what) {
  if (!act) return;
  try {
    act();
  } catch (const std::exception& e) {
    engine::log::Warn("{} failed: {}", what, e.what());
  } catch (...) {
    engine::log::Warn("{} failed", what);
  }
}

}  // namespace CoreUI

/*
 * Turns SDL window and app events into focus and pause changes and tells the listeners. Repeated
 * events change nothing, because SetFocused and SetPaused return false and stay silent when the
 * state is already as asked. OnEvent returns true when at least one of the two states changed.
 */
#include "engine/platform/FocusState.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

bool FocusState::OnEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return SetFocused(false);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return SetFocused(true);
      return false;
    case SDL_APP_WILLENTERBACKGROUND: {
      // Both calls must run, so their results are stored first; joined directly with ||, a focus
      // change would skip the pause.
      const bool a = SetFocused(false);
      const bool b = SetPaused(true);
      return a || b;
    }
    case SDL_APP_DIDENTERFOREGROUND: {
      const bool a = SetPaused(false);
      const bool b = SetFocused(true);
      return a || b;
    }
    default: return false;
  }
}

bool FocusState::SetFocused(bool focused) {
  if (focused == focused_) return false;
  // Set before Tell, so a listener that asks for the same state again causes no second round.
  focused_ = focused;
  Tell(focused ? Change::FocusGained : Change::FocusLost);
  return true;
}

bool FocusState::SetPaused(bool paused) {
  if (paused == paused_) return false;
  paused_ = paused;
  Tell(paused ? Change::Paused : Change::Resumed);
  return true;
}

int FocusState::AddListener(Listener listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void FocusState::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void FocusState::Tell(Change change) {
  // Indexed by the value of Change, so the order must follow that enum.
  static const char* const names[] = {"focus lost", "focus gained", "paused", "resumed"};
  log::Debug("app: {}", names[static_cast<int>(change)]);
  const auto copy = listeners_;  // listeners may change the list
  for (const auto& [id, fn] : copy) {
    // A listener removed by an earlier one in this round is not called; one added during it waits
    // for the next change.
    const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; });
    if (!stillThere || !fn) continue;
    try {
      fn(change);
    } catch (const std::exception& e) {
      log::Error("app: a focus listener threw: {}", e.what());
    }
  }
}

}  // namespace engine

#pragma once
// Focus and pause of the app as one small state, fed from SDL events (or a play script's
// `focus lost|gained`), with listeners told of each change once.
// Desktop: window focus lost/gained. Mobile: entering the background pauses (and loses
// focus), returning to the foreground resumes. Main thread only.
#include <functional>
#include <vector>

union SDL_Event;

namespace engine {

class FocusState {
 public:
  enum class Change { FocusLost, FocusGained, Paused, Resumed };
  using Listener = std::function<void(Change)>;

  // Applies an SDL event; true when it changed the state.
  bool OnEvent(const SDL_Event& event);
  // true when this changed the state (repeating the current state tells nobody).
  bool SetFocused(bool focused);
  bool SetPaused(bool paused);

  bool IsFocused() const { return focused_; }
  bool IsPaused() const { return paused_; }

  // A listener may add or remove listeners; that takes effect from the next change.
  int AddListener(Listener listener);
  void RemoveListener(int id);

 private:
  void Tell(Change change);
  bool focused_ = true;
  bool paused_ = false;
  int nextId_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace engine

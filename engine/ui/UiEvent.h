#pragma once
// A list of listeners with ids: widgets expose their events (click, value changed, end edit)
// through it. Listeners may add or remove listeners while being called; a throwing listener is
// logged and the others still run.
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

template <typename... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;

  // Returns an id for RemoveListener; ids are never reused within one event.
  int AddListener(Fn fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  bool RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        listeners_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    // A copy: a listener that removes itself (or others) must not break the loop.
    const auto snapshot = listeners_;
    for (auto& l : snapshot) {
      if (!l.fn) continue;
      try {
        l.fn(args...);
      } catch (const std::exception& e) {
        log::Error("ui listener threw: {}", e.what());
      } catch (...) {
        log::Error("ui listener threw an unknown exception");
      }
    }
  }

 private:
  struct Listener {
    int id;
    Fn fn;
  };
  std::vector<Listener> listeners_;
  int lastId_ = 0;
};

}  // namespace engine
